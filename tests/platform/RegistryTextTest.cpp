// The registry editor's text format: what it reads, what it writes back, and
// how one write changes a document.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RegistrySample.h"
#include "platform/RegistryText.h"

namespace {

RegValue Dword(uint32_t v) { return DwordValue(v); }
RegValue Utf16(const std::u16string& text) {
  RegValue value{RegSz, {}};
  for (char16_t c : text + u'\0') {
    value.Data.push_back(uint8_t(c));
    value.Data.push_back(uint8_t(c >> 8));
  }
  return value;
}

TEST(RegistryFormatTest, ReadsWhatTheEditorWritesAndWritesItBackUnchanged) {
  const auto document = regfile::Parse(EditorFile);
  ASSERT_TRUE(document);
  EXPECT_EQ(regfile::Render(*document), EditorFile);

  struct Expected {
    const char* key;
    const char* name;
    std::optional<RegValue> value;
  };
  const Expected table[] = {
      {"Control Panel\\desktop", "ScreenSaveUsePassword", Dword(1)},
      {"control panel\\DESKTOP", "screensaveusepassword", Dword(1)},
      {"Control Panel\\desktop", "Wallpaper", Utf16(u"C:\\WINDOWS\\\"sky\".bmp")},
      {"Control Panel\\desktop", "", Utf16(u"default")},
      {"Control Panel\\desktop", "Path", RegValue{2, Utf16(u"%SystemRoot%").Data}},
      {"Control Panel\\desktop", "Blob", RegValue{RegBinary, {1, 2, 0xff}}},
      {"Control Panel\\desktop", "Names", RegValue{RegMultiSz, {0x61, 0, 0, 0, 0, 0}}},
      {"Control Panel\\desktop", "Big", RegValue{11, {1, 0, 0, 0, 0, 0, 0, 0}}},
      {"Software\\Velthorn", "Other", Dword(0xffffffff)},
      {"Software\\Velthorn", "Speed", Utf16(u"3")},  // the machine's dword is another root's
      {"Software\\Velthorn", "Korean", Utf16(u"느림")},
      {"Software\\Velthorn", "Missing", std::nullopt},
      {"Software\\Missing", "Speed", std::nullopt},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(std::string(e.key) + " / " + e.name);
    EXPECT_EQ(regfile::FindValue(*document, e.key, e.name), e.value);
  }
  EXPECT_TRUE(regfile::HasKey(*document, "Software"));
  EXPECT_TRUE(regfile::HasKey(*document, "SOFTWARE\\Velthorn"));
  EXPECT_FALSE(regfile::HasKey(*document, "Software\\Velth"));
}

TEST(RegistryFormatTest, ChangesOnlyTheValueItWrites) {
  struct WriteCase {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  const WriteCase table[] = {
      {"replaces a string in place, keeping its neighbours", EditorFile,
       [] {
         std::string after = EditorFile;
         after.replace(after.find("\"Speed\"=\"3\""), 11, "\"Speed\"=dword:00000004");
         return after;
       }()},
      {"adds the value after the section's last value",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"A\"=dword:00000001\r\n; note\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"A\"=dword:00000001\r\n\"Speed\"=dword:00000004\r\n; note\r\n\r\n"
                "[HKEY_CURRENT_USER\\X]\r\n"},
      {"adds the section at the end, keeping LF line breaks",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"b\"",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"b\"\n\n"
       "[HKEY_CURRENT_USER\\Software\\Velthorn]\n\"Speed\"=dword:00000004\n"},
      {"writes a new section after a key that a later section deletes",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000001\r\n\r\n[-HKEY_CURRENT_USER\\Software]\r\n",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000001\r\n\r\n[-HKEY_CURRENT_USER\\Software]\r\n"
                "\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000004\r\n"},
      {"keeps the spelling of an existing name",
       header + "[HKCU\\software\\velthorn]\r\n\"SPEED\"=dword:00000000\r\n",
       header + "[HKCU\\software\\velthorn]\r\n\"SPEED\"=dword:00000004\r\n"},
      {"an empty file becomes a new one", "", header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000004\r\n"},
  };
  for (const WriteCase& c : table) {
    SCOPED_TRACE(c.name);
    auto document = regfile::Parse(c.before);
    ASSERT_TRUE(document);
    regfile::SetValue(*document, "Software\\Velthorn", "Speed", Dword(4));
    EXPECT_EQ(regfile::Render(*document), c.after);
    const auto reread = regfile::Parse(c.after);
    ASSERT_TRUE(reread);
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", "Speed"), Dword(4));
  }
}

TEST(RegistryFormatTest, WritesEveryTypeSoThatItReadsBack) {
  const RegValue values[] = {Dword(0x12345678), Utf16(u"a \"quoted\" \\ path 느림"), Utf16(u""),
                             RegValue{RegBinary, std::vector<uint8_t>(100, 0xab)}, RegValue{RegBinary, {}},
                             RegValue{RegSz, {0x41}},  // not a clean string: written as hex(1)
                             RegValue{RegDword, {1, 2}}, RegValue{11, {1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const RegValue& value : values) {
    auto document = regfile::NewDocument();
    regfile::SetValue(document, "Software\\Velthorn", "V", value);
    const std::string text = regfile::Render(document);
    SCOPED_TRACE(text);
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_LE(end - start, 80u);
    const auto reread = regfile::Parse(text);
    ASSERT_TRUE(reread);
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", "V"), value);
  }
}

TEST(RegistryFormatTest, ImportOrderDecides) {
  const auto document = regfile::Parse(
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"A\"=dword:1\n\"B\"=dword:2\n[HKEY_CURRENT_USER\\K]\n\"A\"=dword:3\n\"B\"=-\n"
      "[HKEY_CURRENT_USER\\Gone\\Sub]\n\"C\"=dword:4\n[-HKEY_CURRENT_USER\\Gone]\n");
  ASSERT_TRUE(document);
  EXPECT_EQ(regfile::FindValue(*document, "K", "A"), Dword(3));
  EXPECT_EQ(regfile::FindValue(*document, "K", "B"), std::nullopt);
  EXPECT_FALSE(regfile::HasKey(*document, "Gone\\Sub"));
  EXPECT_FALSE(regfile::HasKey(*document, "Gone"));
}

TEST(RegistryFormatTest, RefusesWhatIsNotTheFormat) {
  const std::string header = "Windows Registry Editor Version 5.00\r\n";
  const std::string section = "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n";
  const std::string table[] = {
      "Speed=4\n",
      "\x89PNG\r\n\x1a\n",
      "Windows Registry Editor Version 4.00\r\n",
      header + "\"Speed\"=dword:00000004\r\n",  // a value before any section
      header + section + "\"Speed\"=dword:0000000g\r\n",
      header + section + "\"Speed\"=dword:000000001\r\n",
      header + section + "\"Speed\"=dword:\r\n",
      header + section + "\"Speed\"=\"unterminated\r\n",
      header + section + "\"Speed\"=\"3\" trailing\r\n",
      header + section + "\"Speed\" dword:00000004\r\n",
      header + section + "\"Speed\"=hex:01,2g\r\n",
      header + section + "\"Speed\"=hex:01,,02\r\n",
      header + section + "\"Speed\"=hex(x):01\r\n",
      header + section + "\"Speed\"=qword:1\r\n",
      header + section + "Speed=dword:00000004\r\n",
      header + "[HKEY_CURRENT_USER\\Software\\Velthorn\r\n",
      header + "[]\r\n",
      header + section + "\"Name\"=\"\xC3\x28\"\r\n",  // broken UTF-8
      std::string("\xFF\xFEW\0i\0n\0", 8),            // UTF-16, as older editors wrote
  };
  for (const std::string& text : table) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(regfile::Parse(text));
  }
  EXPECT_TRUE(regfile::Parse("\r\n \r\n"));
}

// Found by the fuzzer.
// A line break in a quoted string ended the line, and the whole file then
// read as somebody else's: never read or written again.
TEST(FuzzFoundTest, AStringWithLineBreaksWritesAFileThatStillParses) {
  for (const std::u16string& text : {std::u16string(u"\n\u0080\u5f25"), std::u16string(u"two\r\nlines"),
                                     std::u16string(u"ends in\r")}) {
    regfile::Document document = regfile::NewDocument();
    regfile::SetValue(document, "Software\\Velthorn", "Note", Utf16(text));
    regfile::SetValue(document, "Software\\Velthorn", "Speed", RegValue{4, {2, 0, 0, 0}});
    const std::optional<regfile::Document> again = regfile::Parse(regfile::Render(document));
    ASSERT_TRUE(again) << regfile::Render(document);
    EXPECT_EQ(regfile::FindValue(*again, "Software\\Velthorn", "Note"), Utf16(text));
    EXPECT_EQ(regfile::FindValue(*again, "Software\\Velthorn", "Speed"), (RegValue{4, {2, 0, 0, 0}}));
  }
  // Text without a line break still goes in quotes, as the editor writes it.
  EXPECT_EQ(regfile::FormatValue("Note", Utf16(u"one line"), "\r\n"), "\"Note\"=\"one line\"");
}

}  // namespace
