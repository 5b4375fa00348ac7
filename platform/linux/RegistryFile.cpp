#include "platform/linux/RegistryFile.h"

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

#include "platform/linux/RegularFile.h"

// ---- The file -------------------------------------------------------------

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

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

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(size_t(written));
  }
  return true;
}

// Through a symbolic link, the file it points to is the one replaced.
std::string ResolvedPath(const std::string& path) {
  std::string target = path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  return target;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The temporary copies are ".NAME.XXXXXX" beside the file.
std::string TemporaryPrefix(const std::string& target) {
  std::string prefix = ".";
  prefix += BaseName(target);
  prefix += '.';
  return prefix;
}

// Writers in other processes take turns on the file's folder, so that none
// starts from a copy another is about to replace. Whatever temporary copy is
// found under the lock was left by a writer that died.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path) {
    const std::string target = ResolvedPath(path);
    const std::string directory = DirectoryOf(target);
    if (!MakeDirectories(directory)) return;
    fd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int error = errno;
        close(fd_);
        fd_ = -1;
        errno = error;
        return;
      }
    }
    RemoveLeftovers(directory, TemporaryPrefix(target));
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  explicit operator bool() const { return fd_ >= 0; }

 private:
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
};

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
  const std::string target = ResolvedPath(path);
  const std::string directory = DirectoryOf(target);
  if (!MakeDirectories(directory)) return false;

  std::string temporary = directory + "/" + TemporaryPrefix(target) + "XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat old;
  const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  int error = 0;
  if (!WriteAll(fd, content) || fchmod(fd, mode) != 0 || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

namespace {

// One line: what failed on which file, and why.
std::string Reason(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

}  // namespace

void RegistryFile::ReportOnStderr(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

RegistryFile::RegistryFile(std::string path, Reporter report) : path_(std::move(path)), report_(std::move(report)) {}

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
  const WriterLock lock(path_);
  if (!lock) {
    Report(Reason("write", path_, errno));
    return false;
  }
  // Read again under the lock, so that no other writer's value is lost.
  std::optional<regfile::Document> document = ReadFile();
  if (!document) return false;
  if (!regfile::SetValue(*document, key, name, value)) {
    Report(path_ + " is an 8-bit REGEDIT4 file, which cannot hold the text of " + (name.empty() ? "@" : name));
    return false;
  }
  if (!ReplaceFileAtomically(path_, regfile::Render(*document))) {
    Report(Reason("write", path_, errno));
    return false;
  }
  std::erase_if(pendingKeys_, [&](const std::string& pending) { return SameRegistryName(pending, key); });
  // The rest of the operation reads what was just written.
  if (operations_ > 0) {
    document_ = std::move(document);
    loaded_ = true;
  }
  return true;
}
