#include "platform/posix/RegistryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/posix/RegularFile.h"

namespace posix {

// ---- The file -------------------------------------------------------------

namespace {

bool MakeDirectories(const std::string& directory) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) errno = ENOTDIR;
    return S_ISDIR(info.st_mode);
  }
  if (directory != "/" && directory != ".") {
    if (!MakeDirectories(DirectoryOf(directory))) return false;
  }
  // Created for this user only, as configuration folders are.
  return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string InWords(std::chrono::milliseconds duration) {
  if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
  return std::to_string(duration.count()) + " ms";
}

// Writers in other processes take turns on the file's folder, so that none
// starts from a copy another is about to replace. Whatever temporary copy is
// found under the lock was left by a writer that died.
class WriterLock {
 public:
  WriterLock(const Destination& destination, std::chrono::milliseconds deadline) {
    const std::string directory = DirectoryOf(destination.file);
    if (!destination.throughLink && !MakeDirectories(directory)) {
      why_ = std::strerror(errno);
      return;
    }
    fd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      why_ = std::strerror(errno);
      return;
    }
    why_ = LockWithin(deadline);
    if (!why_.empty()) {
      close(fd_);
      fd_ = -1;
      return;
    }
    RemoveLeftovers(directory, TemporaryPrefix(destination.file));
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  // Why there is no lock.
  const std::string& Why() const { return why_; }

 private:
  // flock has no deadline of its own: tries that do not block, until it
  // passes. Empty, else why there is no lock.
  std::string LockWithin(std::chrono::milliseconds deadline) {
    constexpr std::chrono::milliseconds Pause{10};
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return std::strerror(errno);
      const auto left = end - std::chrono::steady_clock::now();
      if (left <= left.zero()) return "another writer kept its folder locked for " + InWords(deadline);
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, Pause));
    }
    return "";
  }

  static void RemoveLeftovers(const std::string& directory, const std::string& prefix) {
    DIR* folder = opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
        unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
  }

  int fd_ = -1;
  std::string why_;
};

}  // namespace

void RegistryFile::ReportOnStderr(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

RegistryFile::RegistryFile(std::string path, Reporter report, std::chrono::milliseconds lockDeadline)
    : path_(std::move(path)), report_(std::move(report)), lockDeadline_(lockDeadline) {}

void RegistryFile::Report(const std::string& message) {
  if (std::find(told_.begin(), told_.end(), message) != told_.end()) return;
  told_.push_back(message);
  if (report_) report_(message);
}

void RegistryFile::ReportNoFile() {
  Report("HOME is not set, so there is no registry file: the default speed is used and none is stored");
}

std::string RegistryFile::DefaultPath() {
  if (const char* explicitPath = std::getenv("KORVANE_REGISTRY"); explicitPath && *explicitPath) return explicitPath;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    config = std::string(home) + "/.config";
  } else {
    // Not "/.config": a folder of the whole system's is nobody's settings.
    return "";
  }
  return config + "/korvane/registry.reg";
}

std::optional<regfile::Document> RegistryFile::ReadFile() {
  if (path_.empty()) {
    ReportNoFile();
    return std::nullopt;
  }
  const FileReading reading = ReadRegularFile(path_);
  if (reading.outcome == FileReading::Missing) return regfile::NewDocument();
  if (reading.outcome == FileReading::Refused) {
    Report("cannot read " + path_ + ": " + reading.why);
    return std::nullopt;
  }
  std::optional<regfile::Document> document = regfile::Parse(reading.text);
  if (!document) Report(path_ + " is not in the registry editor's format: it is left as it is");
  return document;
}

const std::optional<regfile::Document>& RegistryFile::Load() {
  if (operations_ == 0 || !loaded_) {
    document_ = ReadFile();
    loaded_ = operations_ > 0;
  }
  return document_;
}

void RegistryFile::BeginOperation() { ++operations_; }

void RegistryFile::EndOperation() {
  if (operations_ > 0 && --operations_ == 0) {
    loaded_ = false;
    document_.reset();
  }
}

bool RegistryFile::KeyExists(const std::string& key) {
  for (const std::string& pending : pendingKeys_)
    if (IsSameOrBelow(pending, key)) return true;
  const std::optional<regfile::Document>& document = Load();
  return document && regfile::HasKey(*document, key);
}

// A key that is already in the file is simply remembered too: either way it
// exists from now on, and nothing has to be read to say so.
bool RegistryFile::CreateKey(const std::string& key) {
  for (const std::string& pending : pendingKeys_)
    if (SameRegistryName(pending, key)) return true;
  pendingKeys_.push_back(key);
  return true;
}

std::optional<RegValue> RegistryFile::ReadValue(const std::string& key, const std::string& name) {
  const std::optional<regfile::Document>& document = Load();
  if (!document) return std::nullopt;
  return regfile::FindValue(*document, key, name);
}

bool RegistryFile::WriteValue(const std::string& key, const std::string& name, const RegValue& value) {
  if (path_.empty()) {
    ReportNoFile();
    return false;
  }
  std::string why;
  const std::optional<Destination> destination = DestinationOf(path_, why);
  if (!destination) {
    Report("cannot write " + path_ + ": " + why);
    return false;
  }
  auto failed = [&](const std::string& reason) {
    Report("cannot write " + path_ + (destination->throughLink ? ", a link to " + destination->file : "") + ": " +
           reason);
    return false;
  };
  const WriterLock lock(*destination, lockDeadline_);
  if (!lock) return failed(lock.Why());
  // Read again under the lock, so that no other writer's value is lost.
  std::optional<regfile::Document> document = ReadFile();
  if (!document) return false;
  if (!regfile::SetValue(*document, key, name, value)) {
    Report(path_ + " is an 8-bit REGEDIT4 file, which cannot hold the text of " + (name.empty() ? "@" : name));
    return false;
  }
  why = ReplaceFileAtomically(destination->file, regfile::Render(*document));
  if (!why.empty()) return failed(why);
  std::erase_if(pendingKeys_, [&](const std::string& pending) { return SameRegistryName(pending, key); });
  // The rest of the operation reads what was just written.
  if (operations_ > 0) {
    document_ = std::move(document);
    loaded_ = true;
  }
  return true;
}

}  // namespace posix
