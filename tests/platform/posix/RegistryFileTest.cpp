// The registry file on disk, and under faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "RegistryMessage.h"
#include "RegistrySample.h"
#include "TempFolder.h"
#include "platform/posix/RegistryFile.h"
#include "platform/posix/RegularFile.h"
#include "platform/vcl/Registry.h"

namespace {

using posix::MaxSettingsFileBytes;
using posix::RegistryFile;

RegValue Dword(uint32_t v) { return DwordValue(v); }

// What the file tells, line by line, instead of stderr.
struct Told {
  std::vector<std::string> lines;
  RegistryFile::Reporter Reporter() {
    return [this](const std::string& message) { lines.push_back(message); };
  }
};

// Sets the variables for as long as it lives (nullptr unsets one).
class Environment {
 public:
  Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      value ? setenv(name, value, 1) : unsetenv(name);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

const std::string Key = "Software\\Velthorn";

// A file of ours with something of somebody else's in it, which no write may lose.
const std::string Shared =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "; kept by hand\r\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Colour\"=\"blue\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dword:00000003\r\n";

// Files in the folder besides the registry file: temporaries left behind.
size_t StrayFiles(const TempFolder& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
    if (entry.path().filename() != "registry.reg") ++count;
  return count;
}

std::optional<uint32_t> SpeedIn(const std::string& text) {
  const std::optional<regfile::Document> document = regfile::Parse(text);
  if (!document) return std::nullopt;
  const std::optional<RegValue> value = regfile::FindValue(*document, Key, "Speed");
  if (!value || value->Data.size() != 4) return std::nullopt;
  return uint32_t(value->Data[0]) | uint32_t(value->Data[1]) << 8;
}

// ---- The file on disk -------------------------------------------------------

TEST(RegistryFileTest, FindsItsPathFromTheEnvironment) {
  struct EnvCase {
    const char* registry;
    const char* xdg;
    const char* home;
    const char* path;
  };
  for (const EnvCase& c : {EnvCase{"/tmp/mine.reg", "/x", "/home/u", "/tmp/mine.reg"},
                           EnvCase{nullptr, "/x/config", "/home/u", "/x/config/korvane/registry.reg"},
                           EnvCase{"", "", "/home/u", "/home/u/.config/korvane/registry.reg"},
                           EnvCase{nullptr, "relative", "/home/u", "/home/u/.config/korvane/registry.reg"},
                           EnvCase{nullptr, "/x/config", nullptr, "/x/config/korvane/registry.reg"},
                           // Without a home there is no file, rather than one at /.config.
                           EnvCase{nullptr, nullptr, nullptr, ""}, EnvCase{"", "", "", ""},
                           EnvCase{nullptr, "relative", "relative", ""}}) {
    SCOPED_TRACE(std::string(c.registry ? c.registry : "-") + " " + (c.xdg ? c.xdg : "-") + " " +
                 (c.home ? c.home : "-"));
    const Environment environment{{"KORVANE_REGISTRY", c.registry}, {"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}};
    EXPECT_EQ(RegistryFile::DefaultPath(), c.path);
  }
}

TEST(RegistryFileTest, FirstWriteCreatesTheFolderAndTheKey) {
  TempFolder folder;
  const std::string path = folder.Path("config/korvane/registry.reg");
  RegistryFile file(path);
  {
    TRegistry reg(file);
    EXPECT_FALSE(reg.OpenKey("Software\\Velthorn", false));
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the key reaches the file with its value";
    reg.WriteInteger("Speed", 4);
  }
  EXPECT_EQ(ReadFile(path),
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
            "\"Speed\"=dword:00000004\r\n");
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
  chmod(path.c_str(), 0640);
  // A reader that opened the old file keeps seeing all of it: the new file is
  // a different one, renamed into place.
  std::ifstream oldReader(path, std::ios::binary);
  RegistryFile file(path);
  ASSERT_TRUE(file.WriteValue("Software\\Velthorn", "Speed", Dword(5)));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldReader), {}), EditorFile);
  const std::string now = ReadFile(path);
  EXPECT_NE(now.find("\"Speed\"=dword:00000005\r\n"), std::string::npos);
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
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
  EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
  EXPECT_EQ(ReadFile(path), garbage);
}

TEST(RegistryFileTest, AFolderThatCannotBeWrittenFailsTheWrite) {
  TempFolder folder;
  // A plain file where the folder should be stops even a privileged user.
  WriteFile(folder.Path("blocker"), "");
  std::vector<std::string> paths = {folder.Path("blocker/korvane/registry.reg")};
  if (geteuid() != 0) {
    std::filesystem::create_directory(folder.Path("locked"));
    chmod(folder.Path("locked").c_str(), 0500);
    paths.push_back(folder.Path("locked/registry.reg"));
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Told told;
    RegistryFile file(path, told.Reporter());
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0].rfind("cannot write " + path + ": ", 0), 0u) << told.lines[0];
  }
}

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
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.reg")));
  EXPECT_NE(ReadFile(real).find("dword:00000002"), std::string::npos);
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The process's umask for as long as it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST(RegistryFileTest, ANewFileTakesTheUmaskAndAnOldOneKeepsItsMode) {
  struct Case {
    mode_t umask;
    std::optional<mode_t> old;  // the mode of the file before the write, if there is one
    mode_t after;
  };
  for (const Case& c : {Case{022, std::nullopt, 0644}, Case{077, std::nullopt, 0600}, Case{002, std::nullopt, 0664},
                        Case{027, std::nullopt, 0640}, Case{077, 0606, 0606}, Case{0, 0600, 0600}}) {
    std::ostringstream trace;
    trace << std::oct << "umask " << c.umask << ", before " << (c.old ? *c.old : 0);
    SCOPED_TRACE(trace.str());
    TempFolder folder;
    const std::string path = folder.Path("registry.reg");
    if (c.old) {
      WriteFile(path, Shared);
      ASSERT_EQ(chmod(path.c_str(), *c.old), 0);
    }
    const Umask mask(c.umask);
    ASSERT_TRUE(RegistryFile(path).WriteValue(Key, "Speed", Dword(2)));
    EXPECT_EQ(ModeOf(path), c.after);
    EXPECT_EQ(StrayFiles(folder), 0u);
  }
}

// As editors do: the link stays, and the file at its end is made.
TEST(RegistryFileTest, WritesThroughADanglingLinkWhereItsFolderIsThere) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target; the first is the registry's path
    std::string made;                                        // the file the write makes, empty when it fails
  };
  const Case cases[] = {
      {"absolute", {{"registry.reg", "@/real.reg"}}, "real.reg"},
      {"relative, into a folder", {{"registry.reg", "data/real.reg"}}, "data/real.reg"},
      {"a link to a dangling link", {{"registry.reg", "second.reg"}, {"second.reg", "data/real.reg"}}, "data/real.reg"},
      {"into a folder that is not there", {{"registry.reg", "@/missing/real.reg"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("data"));
    auto target = [&](const std::string& link) { return link[0] == '@' ? folder.Root() + link.substr(1) : link; };
    for (const auto& [name, to] : c.links) std::filesystem::create_symlink(target(to), folder.Path(name));
    const std::string path = folder.Path("registry.reg");
    Told told;
    RegistryFile file(path, told.Reporter());
    EXPECT_EQ(file.WriteValue(Key, "Speed", Dword(2)), !c.made.empty());
    for (const auto& [name, to] : c.links) {
      std::error_code notALink;
      EXPECT_EQ(std::filesystem::read_symlink(folder.Path(name), notALink), target(to)) << name << ": " << notALink;
    }
    if (c.made.empty()) {
      EXPECT_EQ(told.lines, std::vector<std::string>{"cannot write " + path + ", a link to " + folder.Root() +
                                                     "/missing/real.reg: No such file or directory"});
      EXPECT_FALSE(std::filesystem::exists(folder.Path("missing")));
    } else {
      EXPECT_EQ(told.lines, std::vector<std::string>{});
      EXPECT_EQ(SpeedIn(ReadFile(folder.Path(c.made))), 2u);
      EXPECT_EQ(RegistryFile(path).ReadValue(Key, "Speed"), Dword(2));
    }
  }
}

// Made read-only by its owner, the file is not replaced, not even by root,
// who may write any file; directly or through a link.
TEST(RegistryFileTest, AFileItsOwnerMadeReadOnlyIsNotReplaced) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "directly");
    TempFolder folder;
    const std::string real = folder.Path("real.reg");
    WriteFile(real, Shared);
    ASSERT_EQ(chmod(real.c_str(), 0444), 0);
    const std::string path = throughLink ? folder.Path("registry.reg") : real;
    if (throughLink) std::filesystem::create_symlink(real, path);
    Told told;
    RegistryFile file(path, told.Reporter());
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
    const std::string link = throughLink ? ", a link to " + std::filesystem::canonical(real).string() : "";
    EXPECT_EQ(told.lines, std::vector<std::string>{"cannot write " + path + link + ": the file is read-only"});
    EXPECT_EQ(ReadFile(real), Shared);
    EXPECT_EQ(ModeOf(real), 0444u);
    EXPECT_EQ(file.ReadValue(Key, "Speed"), Dword(3)) << "it still reads";
  }
}

// One operation reads the file once; a write in it still starts from the file
// as it is now, and the rest of the operation reads what was written.
TEST(RegistryFileTest, AnOperationReadsTheFileOnceAndWritesStartFromTheFileAsItIs) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  WriteFile(path,
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
            "\"Speed\"=dword:00000003\r\n");
  const std::string key = "Software\\Velthorn";
  RegistryFile file(path);
  RegistryFile other(path);  // as another process would write
  {
    RegistryOperation operation(file);
    EXPECT_TRUE(file.KeyExists(key));
    ASSERT_TRUE(other.WriteValue(key, "Speed", Dword(5)));
    EXPECT_EQ(file.ReadValue(key, "Speed"), Dword(3));
    ASSERT_TRUE(other.WriteValue(key, "Other", Dword(7)));
    ASSERT_TRUE(file.WriteValue(key, "Speed", Dword(4)));
    EXPECT_EQ(file.ReadValue(key, "Other"), Dword(7));
    EXPECT_EQ(file.ReadValue(key, "Speed"), Dword(4));
    ASSERT_TRUE(other.WriteValue(key, "Speed", Dword(1)));
    EXPECT_EQ(file.ReadValue(key, "Speed"), Dword(4));
  }
  // Outside an operation every call reads the file again.
  EXPECT_EQ(file.ReadValue(key, "Speed"), Dword(1));
  ASSERT_TRUE(other.WriteValue(key, "Speed", Dword(2)));
  EXPECT_EQ(file.ReadValue(key, "Speed"), Dword(2));
  EXPECT_EQ(RegistryFile(path).ReadValue(key, "Other"), Dword(7));
}

// Through the registry object an open key is one operation.
TEST(RegistryFileTest, AnOpenKeyReadsTheFileOnce) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  RegistryFile file(path);
  RegistryFile other(path);
  ASSERT_TRUE(other.WriteValue("Software\\Velthorn", "Speed", Dword(3)));
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  ASSERT_TRUE(other.WriteValue("Software\\Velthorn", "Speed", Dword(5)));
  EXPECT_EQ(reg.ReadInteger("Speed"), 3);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(reg.ReadInteger("Speed"), 5);
}

// ---- The file under faults ---------------------------------------------------

// A full disk, files that are not ours, writers killed at any moment and
// writers running side by side. Whatever happens, the file parses and holds
// what was last written in full.

// Runs body in a child process and gives its exit status (-1 when killed).
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a child process and gives the text it returned, or nullopt
// when the child had not ended by the deadline (it is killed then).
template <typename Body>
std::optional<std::string> InChildWithin(std::chrono::milliseconds deadline, Body body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Nothing may leave the child but by _exit: the test would go on in it.
    try {
      const std::string said = body();
      _exit(write(pipeEnds[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 1);
    } catch (...) {
      _exit(1);
    }
  }
  close(pipeEnds[1]);
  std::string said;
  bool ended = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd readable{pipeEnds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, int(left.count())) == 0) break;
    char buffer[4096];
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = true;
      break;
    }
    said.append(buffer, size_t(got));
  }
  close(pipeEnds[0]);
  if (!ended) kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!ended) return std::nullopt;
  return said;
}

TEST(RegistryFaultTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  // Long enough that its new copy cannot fit under the limit.
  const std::string old = Shared + std::string(4000, ';') + "\r\n";
  WriteFile(path, old);
  const int status = InChild([&] {
    // Past the limit a write fails with EFBIG instead of stopping the process.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
    return RegistryFile(path).WriteValue(Key, "Speed", Dword(5)) ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "the write must report the failure";
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(StrayFiles(folder), 0u) << "the partial copy must be removed";
  // With room again, the same write goes through.
  EXPECT_TRUE(RegistryFile(path).WriteValue(Key, "Speed", Dword(5)));
  EXPECT_EQ(SpeedIn(ReadFile(path)), 5u);
}

TEST(RegistryFaultTest, AFileThatIsNotOursIsNeverWritten) {
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0",
                             10)},
      {"UTF-16 that stops inside the header", std::string("\xff\xfeW\0i\0n\0d\0o\0w\0s\0", 16)},
      {"another program's settings", "[General]\nspeed=4\n"},
      {"a text that stops inside a value",
       "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dwo"},
      {"Latin-1 text", "Windows Registry Editor Version 5.00\r\n; caf\xe9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.Path("registry.reg");
    WriteFile(path, c.content);
    Told told;
    RegistryFile file(path, told.Reporter());
    EXPECT_EQ(file.ReadValue(Key, "Speed"), std::nullopt);
    EXPECT_FALSE(file.WriteValue(Key, "Speed", Dword(2)));
    EXPECT_EQ(ReadFile(path), c.content);
    EXPECT_EQ(StrayFiles(folder), 0u);
    EXPECT_EQ(told.lines,
              std::vector<std::string>{path + " is not in the registry editor's format: it is left as it is"});
  }
}

// Whatever the path names, the programs read it at once and never hold more
// than a settings file's worth of it: a FIFO (which would wait for a writer),
// a device without end, a file too large, one whose size says it is empty.
// The read gives nothing and one line says why; the write, which reads the
// old file first, fails the same way and leaves the path as it was.
void ExpectRefusedAtOnce(const std::string& path, const std::string& why) {
  struct stat before;
  ASSERT_EQ(lstat(path.c_str(), &before), 0);
  // Each takes milliseconds; a read that hangs or floods memory is stopped.
  const std::optional<std::string> said = InChildWithin(std::chrono::seconds(5), [&] {
    Told reading, writing;
    const bool read = RegistryFile(path, reading.Reporter()).ReadValue(Key, "Speed").has_value();
    const bool written = RegistryFile(path, writing.Reporter()).WriteValue(Key, "Speed", Dword(2));
    std::string text = read ? "read a value\n" : "read nothing\n";
    for (const std::string& line : reading.lines) text += line + "\n";
    text += written ? "written\n" : "not written\n";
    for (const std::string& line : writing.lines) text += line + "\n";
    return text;
  });
  ASSERT_TRUE(said) << "no answer within 5 s";
  const std::string line = "cannot read " + path + ": " + why + "\n";
  EXPECT_EQ(*said, "read nothing\n" + line + "not written\n" + line);
  struct stat after;
  ASSERT_EQ(lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
}

TEST(RegistryFaultTest, WhatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* why;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
       "not a regular file"},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "not a regular file"},
      {"a file one byte over 16 MiB",
       [](const std::string& path) {
         WriteFile(path, Shared);
         ASSERT_EQ(truncate(path.c_str(), off_t(MaxSettingsFileBytes) + 1), 0);
       },
       "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.Path("registry.reg");
    c.make(path);
    ExpectRefusedAtOnce(path, c.why);
    EXPECT_EQ(StrayFiles(folder), 0u);
  }
}

// A regular file whose size (0) says nothing of what it holds: the bound
// holds while it is read.
TEST(RegistryFaultTest, AFileThatNeverEndsIsReadOnlyUpToTheBound) {
  // 8 bytes for each page of the reader's address space, some hundred GiB.
  const std::string endless = "/proc/self/pagemap";
  if (access(endless.c_str(), R_OK) != 0) GTEST_SKIP() << endless << " cannot be read here";
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  std::filesystem::create_symlink(endless, path);
  ExpectRefusedAtOnce(path, "larger than 16 MiB");
}

// The folder on a file system mounted read-only: what is there still reads,
// a write fails saying why, and the file stays as it was. The mount lives in
// a mount namespace of this test's own, so nothing of it outlasts the test.
TEST(RegistryFaultTest, AReadOnlyFileSystemKeepsTheFileAndSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root; the folder without write permission is tested instead";
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace here: " << std::strerror(errno);
  TempFolder folder;
  const std::string config = folder.Path("config");
  std::filesystem::create_directory(config);
  const std::string path = config + "/registry.reg";
  WriteFile(path, Shared);
  ASSERT_EQ(mount(config.c_str(), config.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{config};
  ASSERT_EQ(mount(nullptr, config.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  ASSERT_NE(access(config.c_str(), W_OK), 0) << "the mount is not read-only";

  struct Case {
    std::string path;
    std::optional<RegValue> speed;  // what reads before the write
  };
  for (const Case& c : {Case{path, Dword(3)}, Case{config + "/korvane/registry.reg", std::nullopt}}) {
    SCOPED_TRACE(c.path);
    Told told;
    RegistryFile file(c.path, told.Reporter());
    TRegistry reg(file);
    EXPECT_EQ(file.ReadValue(Key, "Speed"), c.speed);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 5); }), "Failed to set data for 'Speed'");
    EXPECT_EQ(told.lines, std::vector<std::string>{"cannot write " + c.path + ": Read-only file system"});
    EXPECT_EQ(file.ReadValue(Key, "Speed"), c.speed);
  }
  EXPECT_EQ(ReadFile(path), Shared);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config), std::filesystem::directory_iterator()), 1);
}

// HOME (and XDG_CONFIG_HOME) unset: no file anywhere; reads find nothing,
// writes fail, and one line says why.
TEST(RegistryFaultTest, WithoutAHomeNothingIsReadOrWrittenAndOneLineSaysWhy) {
  const bool rootFileBefore = std::filesystem::exists("/.config/korvane");
  const Environment environment{{"KORVANE_REGISTRY", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", nullptr}};
  Told told;
  RegistryFile file(RegistryFile::DefaultPath(), told.Reporter());
  {
    TRegistry reg(file);
    EXPECT_FALSE(reg.OpenKey(Key, false));
    EXPECT_EQ(file.ReadValue(Key, "Speed"), std::nullopt);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
  }
  EXPECT_FALSE(file.WriteValue(Key, "Speed", Dword(1)));
  EXPECT_EQ(told.lines,
            std::vector<std::string>{
                "HOME is not set, so there is no registry file: the default speed is used and none is stored"});
  EXPECT_EQ(std::filesystem::exists("/.config/korvane"), rootFileBefore);
}

TEST(RegistryFaultTest, AWriterKilledAtAnyMomentLeavesTheOldValueOrTheNew) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  WriteFile(path, Shared);
  std::mt19937 random(20260101);
  std::set<uint32_t> seen;
  for (int round = 0; round < 150; ++round) {
    const pid_t writer = fork();
    if (writer == 0) {
      RegistryFile file(path);
      for (uint32_t n = 0;; n = (n + 1) % 6) file.WriteValue(Key, "Speed", Dword(n));
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    const std::string text = ReadFile(path);
    const std::optional<regfile::Document> document = regfile::Parse(text);
    ASSERT_TRUE(document) << "round " << round << ":\n" << text;
    const std::optional<uint32_t> speed = SpeedIn(text);
    ASSERT_TRUE(speed && *speed <= 5) << "round " << round;
    seen.insert(*speed);
    ASSERT_NE(text.find("\"Colour\"=\"blue\""), std::string::npos) << "round " << round;
    ASSERT_NE(text.find("; kept by hand"), std::string::npos) << "round " << round;
  }
  EXPECT_GT(seen.size(), 1u) << "the writer never got a write through";
  // What a killed writer leaves behind is cleared by the next write.
  ASSERT_TRUE(RegistryFile(path).WriteValue(Key, "Speed", Dword(1)));
  EXPECT_EQ(StrayFiles(folder), 0u);
}

TEST(RegistryFaultTest, TwoWritersAtOnceLoseNeitherValue) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  WriteFile(path, Shared);
  constexpr uint32_t Writes = 200;
  auto writer = [&](const char* name) {
    const pid_t child = fork();
    if (child == 0) {
      RegistryFile file(path);
      for (uint32_t n = 1; n <= Writes; ++n)
        if (!file.WriteValue(Key, name, Dword(n))) _exit(1);
      _exit(0);
    }
    return child;
  };
  const pid_t left = writer("Left"), right = writer("Right");
  int leftStatus = 0, rightStatus = 0;
  waitpid(left, &leftStatus, 0);
  waitpid(right, &rightStatus, 0);
  EXPECT_TRUE(WIFEXITED(leftStatus) && WEXITSTATUS(leftStatus) == 0);
  EXPECT_TRUE(WIFEXITED(rightStatus) && WEXITSTATUS(rightStatus) == 0);

  RegistryFile file(path);
  EXPECT_EQ(file.ReadValue(Key, "Left"), Dword(Writes));
  EXPECT_EQ(file.ReadValue(Key, "Right"), Dword(Writes));
  EXPECT_EQ(file.ReadValue(Key, "Speed"), Dword(3));
  EXPECT_EQ(file.ReadValue("Software\\Other", "Colour").has_value(), true);
  EXPECT_EQ(StrayFiles(folder), 0u);
}

// Another writer that keeps the lock: one that holds it and does nothing, and
// one stopped (as with kill -STOP) in the middle of its save of a large file.
// The write waits for it until the deadline and then fails as a failed write
// does, with one line, and the file stays as it was; once the other writer is
// gone, a write goes through.
pid_t HoldTheLock(const TempFolder& folder, const std::string&) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(folder.Root().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(pipeEnds[1], "", 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(pipeEnds[1]);
  char held;
  // One byte once the lock is held, or the end of the pipe when it failed.
  const bool locked = read(pipeEnds[0], &held, 1) == 1;
  close(pipeEnds[0]);
  return locked ? child : -1;
}

pid_t StopAWriterInItsSave(const TempFolder& folder, const std::string& path) {
  std::string large = Shared;
  for (int line = 0; large.size() < (size_t(2) << 20); ++line)
    large += "; filler to make a save take a while, line " + std::to_string(line) + "\r\n";
  WriteFile(path, large);
  const pid_t writer = fork();
  if (writer == 0) {
    try {
      RegistryFile file(path);
      for (uint32_t n = 0;; n = (n + 1) % 6) file.WriteValue(Key, "Speed", Dword(n));
    } catch (...) {
      _exit(1);
    }
  }
  // Its temporary copy is there only while it holds the lock: stopped while
  // the copy is there, it is stopped in its save.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (StrayFiles(folder) == 0) continue;
    kill(writer, SIGSTOP);
    int status = 0;
    waitpid(writer, &status, WUNTRACED);
    if (StrayFiles(folder) > 0) return writer;
    kill(writer, SIGCONT);
  }
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  return -1;
}

TEST(RegistryFaultTest, AWriterThatKeepsTheLockFailsTheWriteAtTheDeadline) {
  constexpr std::chrono::milliseconds Deadline{300};
  // For a machine busy with other work.
  constexpr std::chrono::seconds Margin{10};
  struct Case {
    const char* what;
    pid_t (*hold)(const TempFolder& folder, const std::string& path);
  };
  for (const Case& c : {Case{"a process that holds the lock", HoldTheLock},
                        Case{"a writer stopped in its save", StopAWriterInItsSave}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.Path("registry.reg");
    WriteFile(path, Shared);
    const pid_t holder = c.hold(folder, path);
    ASSERT_GT(holder, 0) << "the lock could not be taken";
    const std::string before = ReadFile(path);

    Told told;
    RegistryFile file(path, told.Reporter(), Deadline);
    const auto start = std::chrono::steady_clock::now();
    std::future<bool> written = std::async(std::launch::async, [&] { return file.WriteValue(Key, "Speed", Dword(1)); });
    const bool inTime = written.wait_for(Deadline + Margin) == std::future_status::ready;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(inTime) << "the write still waits for the lock";
    // Let go of the lock either way, so that a write that waits ends.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(written.get());
    EXPECT_GE(waited, Deadline) << "no wait for the other writer";
    EXPECT_EQ(told.lines,
              std::vector<std::string>{"cannot write " + path + ": another writer kept its folder locked for 300 ms"});
    EXPECT_TRUE(ReadFile(path) == before) << "the file changed";  // megabytes: no diff

    ASSERT_TRUE(file.WriteValue(Key, "Speed", Dword(1)));
    EXPECT_EQ(SpeedIn(ReadFile(path)), 1u);
    EXPECT_EQ(file.ReadValue("Software\\Other", "Colour").has_value(), true);
    EXPECT_EQ(StrayFiles(folder), 0u) << "what the stopped writer left is cleared";
  }
}

}  // namespace
