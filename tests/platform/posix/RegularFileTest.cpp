// An edit of a user's file written with a copy of it as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "platform/posix/RegularFile.h"

namespace {

using posix::KeptCopy;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

struct BackupCase {
  const char* name;
  // Puts something under the copy's name, or nothing.
  std::function<void(const TempFolder&, const std::string& backup)> before;
  KeptCopy kept;
};

class WriteEditedFileTest : public testing::TestWithParam<BackupCase> {};

// The copy is made with the file's mode, or whatever has its name stays as it
// was, and a link there is never followed; the edit is written either way.
TEST_P(WriteEditedFileTest, KeepsTheFileAsItWasOnceAndNeverWritesOverAnything) {
  const BackupCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.Path("settings");
  const std::string backup = folder.Path("settings.before");
  WriteFile(path, "old");
  chmod(path.c_str(), 0640);
  c.before(folder, backup);
  const std::filesystem::file_status before = std::filesystem::symlink_status(backup);
  const std::string backupBefore = std::filesystem::is_regular_file(before) ? ReadFile(backup) : "";

  const posix::FileEdit edit = posix::WriteEditedFile(path, "old", "new", backup);
  EXPECT_TRUE(edit.written) << edit.why;
  EXPECT_EQ(edit.backup, c.kept);
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ModeOf(path), 0640u);
  if (c.kept == KeptCopy::Made) {
    EXPECT_EQ(ReadFile(backup), "old");
    EXPECT_EQ(ModeOf(backup), 0640u);
  } else {
    EXPECT_EQ(std::filesystem::symlink_status(backup).type(), before.type());
    if (std::filesystem::is_regular_file(before)) {
      EXPECT_EQ(ReadFile(backup), backupBefore);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("elsewhere"))) << "written through the link at the copy's name";
}

INSTANTIATE_TEST_SUITE_P(
    Backups, WriteEditedFileTest,
    testing::Values(BackupCase{"None", [](const TempFolder&, const std::string&) {}, KeptCopy::Made},
                    BackupCase{"OneFromBefore",
                               [](const TempFolder&, const std::string& backup) { WriteFile(backup, "first"); },
                               KeptCopy::Exists},
                    BackupCase{"ALinkToNowhere",
                               [](const TempFolder& folder, const std::string& backup) {
                                 std::filesystem::create_symlink(folder.Path("elsewhere"), backup);
                               },
                               KeptCopy::Exists}),
    [](const testing::TestParamInfo<BackupCase>& info) { return info.param.name; });

TEST(WriteEditedFileTest, WithoutTheCopyNothingIsWritten) {
  TempFolder folder;
  const std::string path = folder.Path("settings");
  WriteFile(path, "old");
  const posix::FileEdit edit = posix::WriteEditedFile(path, "old", "new", folder.Path("missing/settings.before"));
  EXPECT_FALSE(edit.written);
  EXPECT_EQ(edit.backup, KeptCopy::Failed);
  EXPECT_NE(edit.why.find("cannot keep it as it was in " + folder.Path("missing/settings.before")), std::string::npos)
      << edit.why;
  EXPECT_EQ(ReadFile(path), "old");
}

// Refused before the copy is made, which would stay behind for nothing.
TEST(WriteEditedFileTest, AReadOnlyFileIsRefusedWithoutACopy) {
  TempFolder folder;
  const std::string path = folder.Path("settings");
  WriteFile(path, "old");
  chmod(path.c_str(), 0444);
  const posix::FileEdit edit = posix::WriteEditedFile(path, "old", "new", folder.Path("settings.before"));
  EXPECT_FALSE(edit.written);
  EXPECT_EQ(edit.why, "the file is read-only");
  EXPECT_EQ(edit.backup, KeptCopy::None);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("settings.before")));
  EXPECT_EQ(ReadFile(path), "old");
}

// A new file has nothing to keep.
TEST(WriteEditedFileTest, ANewFileHasNoCopy) {
  TempFolder folder;
  const posix::FileEdit edit =
      posix::WriteEditedFile(folder.Path("settings"), std::nullopt, "new", folder.Path("settings.before"));
  EXPECT_TRUE(edit.written) << edit.why;
  EXPECT_EQ(edit.backup, KeptCopy::None);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("settings.before")));
  EXPECT_EQ(ReadFile(folder.Path("settings")), "new");
}

}  // namespace
