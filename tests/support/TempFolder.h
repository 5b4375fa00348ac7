// A folder of its own for each test that touches files, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Makes a uniquely named directory at construction and deletes its whole tree at destruction;
// copying is disabled so two objects never delete the same one.
class TempFolder {
 public:
  TempFolder() {
    // Not const, because mkdtemp overwrites the six X's in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-shell-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    // Without owner write permission on the root, its entries could not be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Root() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& content) {
  // The temporary stream closes here, so the content is flushed before returning.
  std::ofstream(path, std::ios::binary) << content;
}
