// The registry editor's text format: what it reads, what it writes back, and
// how one write changes a document.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RegistrySample.h"
#include "platform/RegistryText.h"

namespace {

// ASCII text as UTF-16LE bytes.
std::string Wide(std::string_view ascii) {
  // Appends two bytes for each character, the character itself and a zero, so "A" becomes 41 00.
  // This equals UTF-16LE only for ASCII, which is why tests write other characters out as bytes.
  // The braces matter: they append the zero as a character of its own. No byte-order mark is
  // added, so callers put FF FE in front where they need it.
  std::string bytes;
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

// The whole text is compared after a round trip before single values are looked up, because Render
// has to give back spelling, comments and line breaks that no lookup would show.
TEST(RegistryFormatTest, ReadsTheFormatAndWritesItBackUnchanged) {
  const auto document = regfile::Parse(EditorFile);
  ASSERT_TRUE(document);
  EXPECT_EQ(regfile::Render(*document), EditorFile);

  // The key is written without its root, and an empty name asks for the key's default value. A
  // value of nullopt means that the lookup must find nothing.
  struct Expected {
    const char* key;
    const char* name;
    std::optional<RegValue> value;
  };
  // The second row differs from the first only in the case of key and name, so lookup must ignore
  // case in both. Expected strings hold plain characters where the file has escapes. A value
  // absent from an existing key and a key that does not exist give the same answer, nullopt.
  const Expected table[] = {
      {"Control Panel\\desktop", "ScreenSaveUsePassword", DwordValue(1)},
      {"control panel\\DESKTOP", "screensaveusepassword", DwordValue(1)},
      {"Control Panel\\desktop", "Wallpaper", Utf16(u"C:\\WINDOWS\\\"sky\".bmp")},
      {"Control Panel\\desktop", "", Utf16(u"default")},
      {"Control Panel\\desktop", "Path", RegValue{2, Utf16(u"%SystemRoot%").Data}},
      {"Control Panel\\desktop", "Blob", RegValue{RegBinary, {1, 2, 0xff}}},
      {"Control Panel\\desktop", "Names", RegValue{RegMultiSz, {0x61, 0, 0, 0, 0, 0}}},
      {"Control Panel\\desktop", "Big", RegValue{11, {1, 0, 0, 0, 0, 0, 0, 0}}},
      {"Software\\Velthorn", "Other", DwordValue(0xffffffff)},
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
  // "Velth" is the beginning of a key's name but not a key. Matching must compare whole path
  // components, or a mere prefix would count as present.
  EXPECT_FALSE(regfile::HasKey(*document, "Software\\Velth"));
}

// Each case makes the same write, Speed = 4 under Software\Velthorn, and compares the complete
// text, so a change to any other byte fails too.
TEST(RegistryFormatTest, ChangesOnlyTheValueItWrites) {
  struct WriteCase {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  // The second case puts the new line straight after "A" and before the comment, not at the end of
  // the section. The third has no line break at its end, so one must be supplied before the blank
  // line and the new section. In the fourth, the later deletion of Software would wipe out an edit
  // made in the first section, so the value has to go into a new section after the deletion.
  const WriteCase table[] = {
      {"replaces a string in place, keeping its neighbours", EditorFile,
       [] {
         // The 11 is the length of "Speed"="3" with its quotes: 7 for the name, 1 for the equals
         // sign, 3 for the value. If EditorFile loses that line, find gives npos and replace
         // throws, so the sample and this case must change together. The write also turns a string
         // into a dword.
         std::string after = EditorFile;
         after.replace(after.find("\"Speed\"=\"3\""), 11, "\"Speed\"=dword:00000004");
         return after;
       }()},
      {"adds the value after the section's last value",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"A\"=dword:00000001\r\n; "
                "note\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"A\"=dword:00000001\r\n\"Speed\"=dword:00000004\r\n; "
                "note\r\n\r\n"
                "[HKEY_CURRENT_USER\\X]\r\n"},
      {"adds the section at the end, keeping LF line breaks",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"b\"",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"b\"\n\n"
       "[HKEY_CURRENT_USER\\Software\\Velthorn]\n\"Speed\"=dword:00000004\n"},
      {"writes a new section after a key that a later section deletes",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000001\r\n\r\n[-HKEY_CURRENT_"
                "USER\\Software]\r\n",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000001\r\n\r\n[-HKEY_CURRENT_"
                "USER\\Software]\r\n"
                "\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000004\r\n"},
      {"keeps the spelling of an existing name", header + "[HKCU\\software\\velthorn]\r\n\"SPEED\"=dword:00000000\r\n",
       header + "[HKCU\\software\\velthorn]\r\n\"SPEED\"=dword:00000004\r\n"},
      {"an empty file becomes a new one", "",
       header + "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000004\r\n"},
  };
  for (const WriteCase& c : table) {
    SCOPED_TRACE(c.name);
    auto document = regfile::Parse(c.before);
    ASSERT_TRUE(document);
    regfile::SetValue(*document, "Software\\Velthorn", "Speed", DwordValue(4));
    EXPECT_EQ(regfile::Render(*document), c.after);
    // Reads the expected text rather than the rendered one, so the expectation itself is shown to
    // hold the value 4. For the case with the deletion this proves that the last section wins.
    const auto reread = regfile::Parse(c.after);
    ASSERT_TRUE(reread);
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", "Speed"), DwordValue(4));
  }
}

TEST(RegistryFormatTest, WritesEveryTypeSoThatItReadsBack) {
  // Several values do not suit their type: a string of one byte, a dword of two. They must come
  // back with the same bytes all the same, neither padded nor cut. The 100 bytes of binary data
  // need about 300 characters as hex, which forces the writer to break the line.
  const RegValue values[] = {DwordValue(0x12345678),
                             Utf16(u"a \"quoted\" \\ path 느림"),
                             Utf16(u""),
                             RegValue{RegBinary, std::vector<uint8_t>(100, 0xab)},
                             RegValue{RegBinary, {}},
                             RegValue{RegSz, {0x41}},  // not a clean string: written as hex(1)
                             RegValue{RegDword, {1, 2}},
                             RegValue{11, {1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const RegValue& value : values) {
    auto document = regfile::NewDocument();
    regfile::SetValue(document, "Software\\Velthorn", "V", value);
    const std::string text = regfile::Render(document);
    SCOPED_TRACE(text);
    // Walks the text line by line. The length end - start leaves out the line break, and adding 2
    // steps over it. Continued hex lines are measured one by one, so a value may be long as a
    // whole while each of its lines keeps to 80 characters.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_LE(end - start, 80u);
    const auto reread = regfile::Parse(text);
    ASSERT_TRUE(reread);
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", "V"), value);
  }
}

// Sections take effect from top to bottom, as if imported. A is set to 1 and then to 3, so 3
// remains; B is set to 2 and then removed by the minus sign. The short form dword:1 is accepted
// here, so eight digits are the most allowed, not the number required.
TEST(RegistryFormatTest, ImportOrderDecides) {
  const auto document = regfile::Parse(
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"A\"=dword:1\n\"B\"=dword:2\n[HKEY_CURRENT_USER\\K]\n\"A\"=dword:3\n\"B\"=-\n"
      "[HKEY_CURRENT_USER\\Gone\\Sub]\n\"C\"=dword:4\n[-HKEY_CURRENT_USER\\Gone]\n");
  ASSERT_TRUE(document);
  EXPECT_EQ(regfile::FindValue(*document, "K", "A"), DwordValue(3));
  EXPECT_EQ(regfile::FindValue(*document, "K", "B"), std::nullopt);
  // Deleting Gone takes along the subkey that an earlier section made. Gone has no section of its
  // own here and exists only as the parent of Sub.
  EXPECT_FALSE(regfile::HasKey(*document, "Gone\\Sub"));
  EXPECT_FALSE(regfile::HasKey(*document, "Gone"));
}

TEST(RegistryFormatTest, RefusesWhatIsNotTheFormat) {
  const std::string header = "Windows Registry Editor Version 5.00\r\n";
  const std::string section = "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n";
  // Most of the section rows start with a good header and a good section, so that the refusal can
  // come only from the last line. The nine-digit dword would fit as a number but is one digit too
  // long. Rows containing zero bytes pass an explicit length, because a plain literal would end at
  // the first zero.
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
      header + section + "\"Name\"=\"\xC3\x28\"\r\n",                // broken UTF-8
      std::string("\xFF\xFEW\0i\0n\0", 8),                           // UTF-16 that stops inside the header
      "\xFF\xFE" + Wide(header) + "\x41",                            // half a UTF-16 unit at the end
      "\xFF\xFE" + Wide(header) + std::string("\x3d\xd8", 2),        // a high surrogate alone at the end
      "\xFF\xFE" + Wide(header) + std::string("\x00\xdc\x41\0", 4),  // a low surrogate alone
      "\xFE\xFF" + std::string("\0W\0i\0n", 6),                      // UTF-16 big-endian
      Wide(header),                                                  // UTF-16 without its byte-order mark
      "Windows Registry Editor Version 5.00\r\n; caf\xe9\r\n",       // 8-bit text is only REGEDIT4's
  };
  for (const std::string& text : table) {
    SCOPED_TRACE(text);
    // One bad line makes Parse return nothing for the whole file. A partly read document would
    // lose the unread lines when written back.
    EXPECT_FALSE(regfile::Parse(text));
  }
  // A file of nothing but blank lines needs no header. It counts as an empty file, not as a
  // foreign one.
  EXPECT_TRUE(regfile::Parse("\r\n \r\n"));
}

// ---- The file's encoding ----------------------------------------------------

// The three encodings a file may have: the editor's export (UTF-16LE with a
// BOM), an 8-bit REGEDIT4 file, and UTF-8 as this program writes it.
TEST(RegistryEncodingTest, ReadsEachEncodingAndRendersItBackByteForByte) {
  // The same UTF-16 data is expected from the UTF-16 export and from the REGEDIT4 file, which
  // stores it as one byte per character. Values in memory are therefore UTF-16 whatever the file
  // uses.
  const RegValue path{RegExpandSz, Utf16(u"%SystemRoot%\\korvane").Data};
  struct Case {
    const char* what;
    std::string bytes;
    regfile::Encoding encoding;
    std::string newline;
    uint32_t speed;
    std::optional<RegValue> name;
    std::optional<RegValue> path;
  };
  // The character beyond the BMP is the pair D83D DE00. Its bits give 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600. A nullopt for name or path means that the case's file has no such value.
  const Case cases[] = {
      {"Wine's export", RegistryFixture("wine-export.reg"), regfile::Encoding::Utf16, "\r\n", 5, Utf16(u"café 느림"),
       path},
      {"REGEDIT4 in Windows-1252", RegistryFixture("regedit4.reg"), regfile::Encoding::EightBit, "\r\n", 2,
       Utf16(u"café €"), path},
      {"UTF-16 with LF and a character beyond the BMP",
       "\xFF\xFE" +
           Wide("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velthorn]\n\"Name\"=\"") +
           std::string("\x3d\xd8\x00\xde", 4) + Wide("\"\n\"Speed\"=dword:00000003\n"),
       regfile::Encoding::Utf16, "\n", 3, Utf16(u"\U0001F600"), std::nullopt},
      {"UTF-8",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velthorn]\n\"Name\"=\"느림\"\n"
       "\"Speed\"=dword:00000001\n",
       regfile::Encoding::Utf8, "\n", 1, Utf16(u"느림"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before Parse: an empty text parses without error, so a fixture that was not found
    // would fail later with misleading messages.
    ASSERT_FALSE(c.bytes.empty()) << "fixture missing";
    const std::optional<regfile::Document> document = regfile::Parse(c.bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->encoding, c.encoding);
    EXPECT_EQ(document->newline, c.newline);
    EXPECT_EQ(regfile::Render(*document), c.bytes);
    EXPECT_EQ(regfile::FindValue(*document, "Software\\Velthorn", "Speed"), DwordValue(c.speed));
    EXPECT_EQ(regfile::FindValue(*document, "Software\\Velthorn", "Name"), c.name);
    EXPECT_EQ(regfile::FindValue(*document, "Software\\Velthorn", "Path"), c.path);
  }
  const std::optional<regfile::Document> exported = regfile::Parse(RegistryFixture("wine-export.reg"));
  ASSERT_TRUE(exported);
  // The parentheses around the expected value are needed because the macro would otherwise take
  // the commas inside the braces as separators between its arguments.
  EXPECT_EQ(regfile::FindValue(*exported, "Software\\Velthorn\\Sub", "Blob"), (RegValue{RegBinary, {1, 2, 0xff}}));
}

TEST(RegistryEncodingTest, WritesInTheFileOwnEncodingAndLineBreaks) {
  const std::string exported = RegistryFixture("wine-export.reg");
  const std::string eightBit = RegistryFixture("regedit4.reg");
  ASSERT_FALSE(exported.empty() || eightBit.empty()) << "fixture missing";
  // Takes the text by value, so the fixture stays as it was for the other cases, and changes the
  // first match only. If the sought text does not occur, find gives npos and replace throws, which
  // stops the test instead of comparing with an unchanged file.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string before;
    const char* name;
    RegValue value;
    std::string after;
  };
  const std::string lfHeader =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Other]\n\"A\"=dword:00000001\n";
  // Expected texts come from the fixtures with one spot changed, so everything around the write is
  // compared byte for byte. In REGEDIT4 the hex form holds one byte per character and one zero at
  // the end: %A%é becomes 25,41,25,e9,00. A string with a line break cannot stand in quotes and
  // becomes hex(1), here 61,0d,0a,00 for a, CR, LF.
  const Case cases[] = {
      {"Wine's export, the speed changed in place", exported, "Speed", DwordValue(1),
       replaced(exported, Wide("dword:00000005"), Wide("dword:00000001"))},
      {"Wine's export, a string added", exported, "Note", Utf16(u"é"),
       replaced(exported, Wide("00000005\r\n"),
                Wide("00000005\r\n\"Note\"=\"") + std::string("\xe9\0", 2) + Wide("\"\r\n"))},
      {"UTF-16 with LF, the key added", "\xFF\xFE" + Wide(lfHeader), "Speed", DwordValue(4),
       "\xFF\xFE" + Wide(lfHeader + "\n[HKEY_CURRENT_USER\\Software\\Velthorn]\n\"Speed\"=dword:00000004\n")},
      {"an empty UTF-16 file", "\xFF\xFE", "Speed", DwordValue(4),
       "\xFF\xFE" + Wide("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
                         "\"Speed\"=dword:00000004\r\n")},
      {"REGEDIT4, the speed changed in place", eightBit, "Speed", DwordValue(1),
       replaced(eightBit, "dword:00000002", "dword:00000001")},
      {"REGEDIT4, a string in its code page", eightBit, "Note", Utf16(u"€ café"),
       replaced(eightBit, "00000002\r\n", "00000002\r\n\"Note\"=\"\x80 caf\xe9\"\r\n")},
      {"REGEDIT4, an expandable string as 8-bit hex", eightBit, "Path", RegValue{RegExpandSz, Utf16(u"%A%é").Data},
       replaced(eightBit, "hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,6b,6f,72,76,61,6e,65,00",
                "hex(2):25,41,25,e9,00")},
      {"REGEDIT4, a string with a line break as 8-bit hex", eightBit, "Name", Utf16(u"a\r\n"),
       replaced(eightBit, "\"caf\xe9 \x80\"", "hex(1):61,0d,0a,00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<regfile::Document> document = regfile::Parse(c.before);
    ASSERT_TRUE(document);
    ASSERT_TRUE(regfile::SetValue(*document, "Software\\Velthorn", c.name, c.value));
    const std::string written = regfile::Render(*document);
    EXPECT_EQ(written, c.after);
    const std::optional<regfile::Document> reread = regfile::Parse(written);
    ASSERT_TRUE(reread);
    // The comparison is with the UTF-16 value passed in, so for the REGEDIT4 cases it checks the
    // conversion to 8-bit text and back.
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", c.name), c.value);
  }
}

// What Windows-1252 cannot hold is not written at all, rather than written as
// something else.
TEST(RegistryEncodingTest, AnEightBitFileRefusesTextItCannotHold) {
  const std::string eightBit = RegistryFixture("regedit4.reg");
  ASSERT_FALSE(eightBit.empty()) << "fixture missing";
  struct Case {
    const char* what;
    const char* key;
    const char* name;
    RegValue value;
  };
  // The cases cover each place where text can go: the data, the value's name and the key's path.
  // The single byte 0x41 is half a UTF-16 unit, so there is no character to convert. U+0100 is the
  // first code point after Latin-1.
  const Case cases[] = {
      {"a string beyond the code page", "Software\\Velthorn", "Name", Utf16(u"느림")},
      {"an expandable string beyond it", "Software\\Velthorn", "Path", RegValue{RegExpandSz, Utf16(u"%x%느").Data}},
      {"a multi-string beyond it", "Software\\Velthorn", "List", RegValue{RegMultiSz, Utf16(u"a\u0100").Data}},
      {"string data of an odd length", "Software\\Velthorn", "Name", RegValue{RegSz, {0x41}}},
      {"a name beyond it", "Software\\Velthorn", "이름", DwordValue(1)},
      {"a new key beyond it", "Software\\속도", "Speed", DwordValue(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<regfile::Document> document = regfile::Parse(eightBit);
    ASSERT_TRUE(document);
    EXPECT_FALSE(regfile::SetValue(*document, c.key, c.name, c.value));
    // A refused write must leave nothing behind, not even the new section header in the last case.
    EXPECT_EQ(regfile::Render(*document), eightBit);
  }
  // Binary data has no code page: it goes as it is.
  std::optional<regfile::Document> document = regfile::Parse(eightBit);
  ASSERT_TRUE(document);
  ASSERT_TRUE(regfile::SetValue(*document, "Software\\Velthorn", "Blob", RegValue{RegBinary, {0x80, 0xff}}));
  EXPECT_NE(regfile::Render(*document).find("\"Blob\"=hex:80,ff\r\n"), std::string::npos);
}

// Found by the fuzzer.
// A line break in a quoted string ended the line, and the whole file then
// read as somebody else's: never read or written again.
TEST(FuzzFoundTest, AStringWithLineBreaksWritesAFileThatStillParses) {
  // The three texts put the break at the start, in the middle and at the end, as LF, CRLF and a
  // lone CR.
  for (const std::u16string& text :
       {std::u16string(u"\n\u0080\u5f25"), std::u16string(u"two\r\nlines"), std::u16string(u"ends in\r")}) {
    regfile::Document document = regfile::NewDocument();
    regfile::SetValue(document, "Software\\Velthorn", "Note", Utf16(text));
    // A second value follows the one with the break. If the break reached the file as it is, this
    // line would be misread or the file refused.
    regfile::SetValue(document, "Software\\Velthorn", "Speed", RegValue{4, {2, 0, 0, 0}});
    const std::optional<regfile::Document> again = regfile::Parse(regfile::Render(document));
    ASSERT_TRUE(again) << regfile::Render(document);
    EXPECT_EQ(regfile::FindValue(*again, "Software\\Velthorn", "Note"), Utf16(text));
    EXPECT_EQ(regfile::FindValue(*again, "Software\\Velthorn", "Speed"), (RegValue{4, {2, 0, 0, 0}}));
  }
  // Text without a line break still goes in quotes, as the editor writes it.
  EXPECT_EQ(regfile::FormatValue("Note", Utf16(u"one line"), regfile::Encoding::Utf8, "\r\n"), "\"Note\"=\"one line\"");
}

// The fuzzer's own rule was wrong here, not the format: once 8-bit REGEDIT4
// files parsed, it found that a value written below a key that the file
// deletes brings that key back. So does the registry, which makes a key's
// parents with it.
TEST(FuzzFoundTest, AValueBelowADeletedKeyBringsTheKeyBack) {
  std::optional<regfile::Document> document = regfile::Parse(
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velthorn]\n\"Speed\"=dword:1\n[-HKEY_CURRENT_USER\\Software\\Velthorn]"
      "\n");
  ASSERT_TRUE(document);
  EXPECT_FALSE(regfile::HasKey(*document, "Software\\Velthorn"));
  ASSERT_TRUE(regfile::SetValue(*document, "Software\\Velthorn\\Sub", "Speed", RegValue{RegBinary, {0xff}}));
  // Checks the written text rather than the changed document, since the next reader sees only the
  // file.
  const std::optional<regfile::Document> written = regfile::Parse(regfile::Render(*document));
  ASSERT_TRUE(written);
  EXPECT_TRUE(regfile::HasKey(*written, "Software\\Velthorn"));
  // The key returns empty. The old Speed came before the deletion and must stay deleted, although
  // the key exists again as the parent of Sub.
  EXPECT_EQ(regfile::FindValue(*written, "Software\\Velthorn", "Speed"), std::nullopt);
  EXPECT_EQ(regfile::FindValue(*written, "Software\\Velthorn\\Sub", "Speed"), (RegValue{RegBinary, {0xff}}));
}

}  // namespace
