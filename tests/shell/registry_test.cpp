// The registry object over the seam, and the registry file under it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"
#include "platform/headless/Backend.h"
#include "platform/linux/RegistryFile.h"
#include "platform/vcl/Registry.h"

namespace {

RegValue Dword(uint32_t v) { return DwordValue(v); }
// Each UTF-16 unit goes in low byte first, and the terminating NUL is part of the data: u"3"
// becomes 33 00 00 00, and an empty text still gives two zero bytes.
RegValue Utf16(const std::u16string& text) {
  RegValue value{RegSz, {}};
  for (char16_t c : text + u'\0') {
    value.Data.push_back(uint8_t(c));
    value.Data.push_back(uint8_t(c >> 8));
  }
  return value;
}

// Gives the text of the registry exception that the call raises. Without an exception it returns a
// marker that equals no expected message, so a missing exception fails the comparison. Exceptions
// of other types pass through and fail the test by themselves.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// ---- TRegistry --------------------------------------------------------------

TEST(TRegistryTest, OpenKeyCreatesOnlyWhenAsked) {
  headless::MemoryRegistry memory;
  {
    // The block ends this object's life before the backend is inspected and a second object opens
    // the key, so what is read later has to come from the backend and not from state kept in the
    // first object.
    TRegistry reg(memory);
    EXPECT_FALSE(reg.OpenKey("Software\\Velthorn", false));
    EXPECT_FALSE(memory.KeyExists("Software\\Velthorn"));
    EXPECT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    // A negative number is stored as the same 32 bits in an unsigned dword: -7 becomes 0xFFFFFFF9,
    // and ReadInteger must turn it back into -7.
    reg.WriteInteger("Speed", -7);
  }
  EXPECT_TRUE(memory.KeyExists("Software\\Velthorn"));
  EXPECT_EQ(memory.ReadValue("Software\\Velthorn", "Speed"), Dword(uint32_t(-7)));
  TRegistry reg(memory);
  // Key and value names are found whatever their case, while the spelling given at creation stays
  // in the backend.
  EXPECT_TRUE(reg.OpenKey("software\\VELTHORN", false));
  EXPECT_EQ(reg.ReadInteger("speed"), -7);
  // This key does not exist yet, so opening it needs a write. A refused creation is reported by
  // the return value and not by an exception.
  memory.FailWrites = true;
  EXPECT_FALSE(reg.OpenKey("Software\\Other", true));
}

TEST(TRegistryTest, RaisesTheLibraryMessages) {
  headless::MemoryRegistry memory;
  memory.CreateKey("Software\\Velthorn");
  memory.WriteValue("Software\\Velthorn", "Text", Utf16(u"3"));
  // The type is right but two bytes are too few for a dword. Such a value counts as unobtainable
  // and gets the same message as a missing one; only a different type gets the message about
  // types.
  memory.WriteValue("Software\\Velthorn", "Short", RegValue{RegDword, {1, 0}});
  TRegistry reg(memory);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Speed"); }), "Failed to get data for 'Speed'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Short"); }), "Failed to get data for 'Short'");
  // Writes start to fail only after the key is open, so the exception can come only from storing
  // the value.
  memory.FailWrites = true;
  EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
}

TEST(TRegistryTest, AClosedKeyNoLongerServesItsValues) {
  headless::MemoryRegistry memory;
  memory.CreateKey("Software\\Velthorn");
  memory.WriteValue("Software\\Velthorn", "Speed", Dword(2));
  TRegistry reg(memory);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(reg.ReadInteger("Speed"), 2);
  // The backend still holds the value after this. The read fails because the object has no open
  // key, and the message is the one for a missing value.
  reg.CloseKey();
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Speed"); }), "Failed to get data for 'Speed'");
}

// ---- The file format --------------------------------------------------------

// What the registry editor writes, with a BOM, CRLF, comments and foreign keys.
const std::string EditorFile =
    "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; exported by hand\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Velthorn]\r\n"
    "\"Speed\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Control Panel\\desktop]\r\n"
    "\"ScreenSaveUsePassword\"=dword:00000001\r\n"
    "\"Wallpaper\"=\"C:\\\\WINDOWS\\\\\\\"sky\\\".bmp\"\r\n"
    "@=\"default\"\r\n"
    "\"Path\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\\r\n"
    "  00,25,00,00,00\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "    ff\r\n"
    "\"Names\"=hex(7):61,00,00,00,00,00\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
    "\"Other\"=dword:ffffffff\r\n"
    "\"Speed\"=\"3\"\r\n"
    "\"Korean\"=\"느림\"\r\n"
    "\r\n";

TEST(RegistryFormatTest, ReadsWhatTheEditorWritesAndWritesItBackUnchanged) {
  const auto document = regfile::Parse(EditorFile);
  ASSERT_TRUE(document);
  // Rendering without a change must give the same bytes. The document therefore has to keep the
  // BOM, the comments, blank lines, sections of other roots and the places where long hex data is
  // folded, not just the values it understands.
  EXPECT_EQ(regfile::Render(*document), EditorFile);

  // An empty value means that the lookup must find nothing, which covers both an unknown name in a
  // known key and an unknown key. An empty name asks for the key's default value, written as @ in
  // the file.
  struct Expected {
    const char* key;
    const char* name;
    std::optional<RegValue> value;
  };
  // The number in hex(n) is the value's type and is itself hexadecimal: hex(2) gives type 2 and
  // hex(b) gives type 11. Folded lines are joined before the bytes are read, so Blob is the three
  // bytes 01 02 ff.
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
  // No section is named just Software. The key exists because a section lies below it.
  EXPECT_TRUE(regfile::HasKey(*document, "Software"));
  EXPECT_TRUE(regfile::HasKey(*document, "SOFTWARE\\Velthorn"));
  // A key matches by whole path parts, so the first letters of Velthorn are not enough.
  EXPECT_FALSE(regfile::HasKey(*document, "Software\\Velth"));
}

TEST(RegistryFormatTest, ChangesOnlyTheValueItWrites) {
  // The text before is parsed, Speed is set to 4, and the rendered result must equal the text
  // after, byte for byte.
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
         // The search includes the value because the name Speed stands earlier in the file too,
         // under another root. The 11 characters replaced are the quoted name (7), the equals sign
         // (1) and the quoted 3 (3).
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
    // In the first case this turns a string into a dword, so the old type must go along with the
    // old data. In the case with HKCU the short root name and the lower-case path must be
    // recognised as the same key, or a second section would be added.
    regfile::SetValue(*document, "Software\\Velthorn", "Speed", Dword(4));
    EXPECT_EQ(regfile::Render(*document), c.after);
    // Reading the expected text again shows that the place chosen for the write takes effect. In
    // the case with the deletion, the old 1 is wiped by the later [-HKEY_CURRENT_USER\Software];
    // only a section written after that line can yield 4.
    const auto reread = regfile::Parse(c.after);
    ASSERT_TRUE(reread);
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", "Speed"), Dword(4));
  }
}

TEST(RegistryFormatTest, WritesEveryTypeSoThatItReadsBack) {
  // Besides ordinary values, the list holds data whose size does not fit its type. A two-byte
  // dword written as eight digits would read back as four bytes, so the writer needs a form that
  // keeps the exact bytes along with the type.
  const RegValue values[] = {Dword(0x12345678), Utf16(u"a \"quoted\" \\ path 느림"), Utf16(u""),
                             RegValue{RegBinary, std::vector<uint8_t>(100, 0xab)}, RegValue{RegBinary, {}},
                             RegValue{RegSz, {0x41}},  // not a clean string: written as hex(1)
                             RegValue{RegDword, {1, 2}}, RegValue{11, {1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const RegValue& value : values) {
    auto document = regfile::NewDocument();
    regfile::SetValue(document, "Software\\Velthorn", "V", value);
    const std::string text = regfile::Render(document);
    SCOPED_TRACE(text);
    // Checks the length of each line without its CRLF. The 100-byte blob makes this matter: its
    // digits and commas alone take 299 characters, so it must be folded over several lines.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_LE(end - start, 80u);
    const auto reread = regfile::Parse(text);
    ASSERT_TRUE(reread);
    EXPECT_EQ(regfile::FindValue(*reread, "Software\\Velthorn", "V"), value);
  }
}

// Sections take effect from top to bottom, as in an import. The second K section changes A from 1
// to 3 and removes B with a minus sign, and the last line deletes Gone together with the subkey
// set just before it. The text also shows that the REGEDIT4 header and one-digit dwords are
// accepted.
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
  // Where a text starts with a good header and section, only its last line is wrong, so a refusal
  // can be traced to that line. The last entry states its length of 8 because it contains NUL
  // bytes, and a string built from the bare literal would end at the first one.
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
  // Blank text is the exception to the need for a header: it parses as a document with nothing in
  // it, so an empty file can be filled by a write instead of being refused as garbage.
  EXPECT_TRUE(regfile::Parse("\r\n \r\n"));
}

// ---- The file on disk -------------------------------------------------------

TEST(RegistryFileTest, FindsItsPathFromTheEnvironment) {
  // A null pointer means that the variable is unset, and an empty string that it is set to
  // nothing. The two must lead to the same fallback.
  struct EnvCase {
    const char* registry;
    const char* xdg;
    const char* home;
    const char* path;
  };
  const char* saved[3];
  const char* names[3] = {"KORVANE_REGISTRY", "XDG_CONFIG_HOME", "HOME"};
  // Holds copies of the old values, because the text that getenv points to may change once setenv
  // is called. A null entry in saved records that the variable was unset, so that it is not
  // restored as an empty one.
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    keep[i] = v ? v : "";
    saved[i] = v ? keep[i].c_str() : nullptr;
  }
  // The first variable names the file itself. The second names a folder to which
  // korvane/registry.reg is added, and counts only when it is an absolute path. Otherwise the
  // .config folder under HOME is used.
  for (const EnvCase& c : {EnvCase{"/tmp/mine.reg", "/x", "/home/u", "/tmp/mine.reg"},
                           EnvCase{nullptr, "/x/config", "/home/u", "/x/config/korvane/registry.reg"},
                           EnvCase{"", "", "/home/u", "/home/u/.config/korvane/registry.reg"},
                           EnvCase{nullptr, "relative", "/home/u", "/home/u/.config/korvane/registry.reg"}}) {
    const char* values[3] = {c.registry, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    // An EXPECT lets the test go on after a mismatch, so the line that restores the environment is
    // still reached.
    EXPECT_EQ(RegistryFile::DefaultPath(), c.path);
  }
  // The environment belongs to the whole process, so values left behind here would reach the tests
  // that run later.
  for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], saved[i], 1) : unsetenv(names[i]);
}

TEST(RegistryFileTest, FirstWriteCreatesTheFolderAndTheKey) {
  TempFolder folder;
  const std::string path = folder.Path("config/korvane/registry.reg");
  RegistryFile file(path);
  {
    TRegistry reg(file);
    EXPECT_FALSE(reg.OpenKey("Software\\Velthorn", false));
    // Succeeds although neither the folder nor the file exists yet: asking for creation only opens
    // the key, and the disk is first touched by the value write.
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the key reaches the file with its value";
    reg.WriteInteger("Speed", 4);
  }
  EXPECT_EQ(ReadFile(path),
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
            "\"Speed\"=dword:00000004\r\n");
  // A second backend on the same path has to read the file, so the value cannot come from anything
  // the first one remembers.
  RegistryFile again(path);
  TRegistry reg(again);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(reg.ReadInteger("Speed"), 4);
  // Only the file itself is left in the folder: no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("config/korvane")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(RegistryFileTest, ReplacesTheFileInsteadOfRewritingIt) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  WriteFile(path, EditorFile);
  // The mode is set explicitly so that the check at the end can tell whether the new file took
  // over the permissions of the one it replaced.
  chmod(path.c_str(), 0640);
  // A reader that opened the old file keeps seeing all of it: the new file is
  // a different one, renamed into place.
  std::ifstream oldReader(path, std::ios::binary);
  RegistryFile file(path);
  ASSERT_TRUE(file.WriteValue("Software\\Velthorn", "Speed", Dword(5)));
  // The stream was opened before the write but has read nothing yet. Had the old file been
  // truncated and rewritten in place, the new content would show up here.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldReader), {}), EditorFile);
  const std::string now = ReadFile(path);
  EXPECT_NE(now.find("\"Speed\"=dword:00000005\r\n"), std::string::npos);
  // The new value has 14 characters and the old one 3, so the file must grow by exactly 11 bytes.
  // Any other difference means that something besides the value changed.
  EXPECT_EQ(now.size(), EditorFile.size() + std::string("dword:00000005").size() - std::string("\"3\"").size());
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(RegistryFileTest, AGarbageFileSurvivesAWriteByteForByte) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  const std::string garbage = "this is not a registry file\n\x01\x02\xff";
  WriteFile(path, garbage);
  RegistryFile file(path);
  TRegistry reg(file);
  EXPECT_FALSE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(file.ReadValue("Software\\Velthorn", "Speed"), std::nullopt);
  // Opening for creation succeeds even over a file that cannot be parsed, since nothing is written
  // yet. The refusal shows only when the value is stored.
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
  EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
  EXPECT_EQ(ReadFile(path), garbage);
}

TEST(RegistryFileTest, AFolderThatCannotBeWrittenFailsTheWrite) {
  TempFolder folder;
  // A plain file where the folder should be stops even a privileged user.
  WriteFile(folder.Path("blocker"), "");
  std::vector<std::string> paths = {folder.Path("blocker/korvane/registry.reg")};
  // Root is not held back by permission bits, so the locked folder can prove something only for an
  // ordinary user.
  if (geteuid() != 0) {
    std::filesystem::create_directory(folder.Path("locked"));
    // Mode 0500 lets the owner list and enter the folder but not create anything in it. The later
    // check for the file's existence therefore still works.
    chmod(folder.Path("locked").c_str(), 0500);
    paths.push_back(folder.Path("locked/registry.reg"));
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    RegistryFile file(path);
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

// Something that exists but cannot be read must be kept apart from a missing file: the missing one
// is created on the first write, while this one makes the write fail and stays as it is.
TEST(RegistryFileTest, AnUnreadableFileCountsAsGarbage) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("registry.reg"));  // a folder in the file's place
  RegistryFile file(folder.Path("registry.reg"));
  EXPECT_FALSE(file.KeyExists("Software\\Velthorn"));
  EXPECT_FALSE(file.WriteValue("Software\\Velthorn", "Speed", Dword(1)));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("registry.reg")));
}

TEST(RegistryFileTest, WritesThroughASymbolicLink) {
  TempFolder folder;
  const std::string real = folder.Path("real.reg");
  WriteFile(real, "Windows Registry Editor Version 5.00\r\n");
  std::filesystem::create_symlink(real, folder.Path("link.reg"));
  RegistryFile file(folder.Path("link.reg"));
  ASSERT_TRUE(file.WriteValue("Software\\Velthorn", "Speed", Dword(2)));
  // Renaming a new file onto the link's own path would have replaced the link with a plain file.
  // The link must stay, and the new value must appear in the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.reg")));
  EXPECT_NE(ReadFile(real).find("dword:00000002"), std::string::npos);
}

}  // namespace
