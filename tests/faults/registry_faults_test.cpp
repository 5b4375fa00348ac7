// The registry file under faults: a full disk, files that are not ours,
// writers killed at any moment and writers running side by side. Whatever
// happens, the file parses and holds what was last written in full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "platform/linux/RegistryFile.h"
#include "shell/TempFolder.h"

namespace {

const std::string Key = "Software\\Velthorn";
RegValue Dword(uint32_t n) { return DwordValue(n); }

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

// Runs body in a child process and gives its exit status (-1 when killed).
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<uint32_t> SpeedIn(const std::string& text) {
  const std::optional<regfile::Document> document = regfile::Parse(text);
  if (!document) return std::nullopt;
  const std::optional<RegValue> value = regfile::FindValue(*document, Key, "Speed");
  if (!value || value->Data.size() != 4) return std::nullopt;
  return uint32_t(value->Data[0]) | uint32_t(value->Data[1]) << 8;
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
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)},
      {"the editor's UTF-16 export", std::string("\xff\xfeW\0i\0n\0d\0o\0w\0s\0", 16)},
      {"another program's settings", "[General]\nspeed=4\n"},
      {"a text that stops inside a value", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n\"Speed\"=dwo"},
      {"Latin-1 text", "Windows Registry Editor Version 5.00\r\n; caf\xe9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.Path("registry.reg");
    WriteFile(path, c.content);
    RegistryFile file(path);
    EXPECT_EQ(file.ReadValue(Key, "Speed"), std::nullopt);
    EXPECT_FALSE(file.WriteValue(Key, "Speed", Dword(2)));
    EXPECT_EQ(ReadFile(path), c.content);
    EXPECT_EQ(StrayFiles(folder), 0u);
  }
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

}  // namespace
