// The path of a library in the system directory, as each caller joins it.
#include <gtest/gtest.h>

#include <string>

#include "platform/OsServices.h"

namespace {

TEST(SystemFilePathTest, AddsOneBackslashAndKeepsEachCallersRuleForNoDirectory) {
  struct Case {
    const char* directory;
    // Decides only what an empty directory means: Root still puts the backslash in front, giving a
    // path from the root, while SearchPath gives the bare file name.
    EmptySystemDirectory empty;
    const char* path;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\SYSTEM", EmptySystemDirectory::Root, "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL"},
      {"C:\\WINDOWS\\SYSTEM\\", EmptySystemDirectory::Root, "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL"},
      {"", EmptySystemDirectory::Root, "\\PASSWORD.CPL"},
      {"C:\\WINDOWS\\SYSTEM", EmptySystemDirectory::SearchPath, "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL"},
      {"C:\\WINDOWS\\SYSTEM\\", EmptySystemDirectory::SearchPath, "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL"},
      {"", EmptySystemDirectory::SearchPath, "PASSWORD.CPL"},
      {"C:\\", EmptySystemDirectory::SearchPath, "C:\\PASSWORD.CPL"},
  };
  for (const Case& c : cases) {
    // Names the directory and the rule in a failure, since the same directories appear under both
    // rules.
    SCOPED_TRACE(std::string(c.directory) + (c.empty == EmptySystemDirectory::Root ? " root" : " search"));
    EXPECT_EQ(SystemFilePath(c.directory, "PASSWORD.CPL", c.empty), c.path);
  }
}

}  // namespace
