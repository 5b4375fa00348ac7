// The registry of Linux runs: one file in the registry editor's text format.
// Everything in it that the program does not use is kept as it stands, and a
// file that cannot be read as that format is never written.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/RegistryBackend.h"
#include "platform/RegistryText.h"

namespace posix {

class RegistryFile : public RegistryBackend {
 public:
  // Told once each, in one line, why the file cannot be read or written.
  using Reporter = std::function<void(const std::string& message)>;
  // "program: message" on stderr.
  static void ReportOnStderr(const std::string& message);

  // How long a write waits for another writer to let go of the file before
  // it fails: far longer than any write takes, short enough to wait through.
  static constexpr std::chrono::milliseconds LockDeadline{3000};

  // An empty path is no file at all: nothing reads and every write fails.
  // Tests shorten the lock's deadline.
  explicit RegistryFile(std::string path, Reporter report = ReportOnStderr,
                        std::chrono::milliseconds lockDeadline = LockDeadline);
  // $KORVANE_REGISTRY, else $XDG_CONFIG_HOME/korvane/registry.reg, with
  // XDG_CONFIG_HOME defaulting to ~/.config; empty when neither it nor HOME
  // is an absolute path.
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  bool KeyExists(const std::string& key) override;
  // A new key reaches the file together with its first value; until then it
  // exists for this object only, so creating one never fails and a file that
  // cannot take it shows up as a failed write.
  bool CreateKey(const std::string& key) override;
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  // Rewrites the file atomically: a temporary file in the same folder,
  // flushed to disk, then renamed over the old one. It always starts from the
  // file as it is now, under a lock that other writers take too. A new file
  // gets the umask's mode, an old one keeps its own, and one its owner made
  // read-only is not replaced. Through a symbolic link the file it leads to is
  // written, and made when missing, if its folder is there.
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override;

  // The calls of one operation are answered from one reading of the file.
  void BeginOperation() override;
  void EndOperation() override;

 private:
  // Nullopt when the file cannot be read or parsed.
  std::optional<regfile::Document> ReadFile();
  void Report(const std::string& message);
  void ReportNoFile();
  // Within an operation the reading it began with, else a fresh one.
  const std::optional<regfile::Document>& Load();

  std::string path_;
  Reporter report_;
  std::chrono::milliseconds lockDeadline_;
  std::vector<std::string> told_;  // what was reported already
  std::vector<std::string> pendingKeys_;
  int operations_ = 0;  // nesting depth
  bool loaded_ = false;
  std::optional<regfile::Document> document_;  // the last reading, kept while an operation lasts
};

}  // namespace posix
