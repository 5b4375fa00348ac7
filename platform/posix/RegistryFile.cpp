#include "platform/posix/RegistryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "platform/posix/RegularFile.h"

namespace posix {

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

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a write replaces. A symbolic link stays, and the file it leads to
// is replaced, or made when the link is dangling, as editors do. Folders are
// made only for a path that is no link.
struct Destination {
  std::string file;
  bool throughLink = false;  // the path itself is a symbolic link
};

// Nullopt, with why, for links that lead nowhere at all.
std::optional<Destination> DestinationOf(const std::string& path, std::string& why) {
  struct stat info;
  const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    Destination destination{resolved, link};
    std::free(resolved);
    return destination;
  }
  if (!link) return Destination{path};
  // Dangling: the name at the end of the links.
  std::string end = path;
  for (int hops = 0; lstat(end.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++hops) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = hops < 40 ? readlink(end.c_str(), target.data(), target.size()) : -1;
    if (length < 0) {
      why = std::strerror(hops < 40 ? errno : ELOOP);
      return std::nullopt;
    }
    target.resize(size_t(length));
    end = target.front() == '/' ? target : DirectoryOf(end) + "/" + target;
  }
  // Without its folder the name stays as the link gives it, and the write
  // fails for want of that folder.
  if (char* folder = realpath(DirectoryOf(end).c_str(), nullptr)) {
    end = std::string(folder) + "/" + BaseName(end);
    std::free(folder);
  }
  return Destination{end, true};
}

// The temporary copies are ".NAME.XXXXXX" beside the file.
std::string TemporaryPrefix(const std::string& file) {
  std::string prefix = ".";
  prefix += BaseName(file);
  prefix += '.';
  return prefix;
}

// As mkstemp, but with the mode open(2) gives a new file, 0666 less the umask
// (or the folder's default ACL), where mkstemp's would stay 0600.
int CreateTemporary(const std::string& prefix, std::string& path) {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<size_t> letter(0, sizeof Letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix;
    for (int i = 0; i < 6; ++i) path += Letters[letter(source)];
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

// Replaces file, whose folder exists, with content so that a reader sees
// either the old or the new file, never a part. Empty, else why it failed.
std::string ReplaceFileAtomically(const std::string& file, std::string_view content) {
  struct stat old;
  const bool exists = stat(file.c_str(), &old) == 0;
  // The owner's word, asked for explicitly: root may write any file.
  if (exists && (old.st_mode & S_IWUSR) == 0) return "the file is read-only";
  const std::string directory = DirectoryOf(file);
  std::string temporary;
  const int fd = CreateTemporary(directory + "/" + TemporaryPrefix(file), temporary);
  if (fd < 0) return std::strerror(errno);
  int error = 0;
  // An existing file's mode before its content, which may be private.
  if ((exists && fchmod(fd, old.st_mode & 07777) != 0) || !WriteAll(fd, content) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return std::strerror(error);
  }
  // The rename itself reaches the disk with the folder.
  const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return "";
}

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
