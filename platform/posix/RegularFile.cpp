#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace posix {

namespace {

const std::string TooLarge = "larger than " + std::to_string(MaxSettingsFileBytes >> 20) + " MiB";

// Reads to the end, or a little past the limit, which is enough to refuse.
// (Whole buffers: some files of the kernel's take reads of whole records only.)
FileReading ReadToEnd(int fd, size_t expected) {
  FileReading reading;
  reading.text.reserve(expected);
  char buffer[65536];
  while (reading.text.size() <= MaxSettingsFileBytes) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reading.why = std::strerror(errno);
      return reading;
    }
    if (got == 0) {
      reading.outcome = FileReading::Read;
      return reading;
    }
    reading.text.append(buffer, size_t(got));
  }
  reading.text.clear();
  reading.why = TooLarge;
  return reading;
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

// The owner's word, asked for explicitly: root may write any file.
bool OwnerMadeReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }
const std::string ReadOnly = "the file is read-only";

// Makes path with content and mode, unless something has that name already
// (even a link that leads nowhere): nothing there is ever replaced.
KeptCopy KeepCopy(const std::string& path, std::string_view content, mode_t mode, std::string& why) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return KeptCopy::Exists;
    why = std::strerror(errno);
    return KeptCopy::Failed;
  }
  int error = 0;
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, content) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return KeptCopy::Made;
  unlink(path.c_str());
  why = std::strerror(error);
  return KeptCopy::Failed;
}

}  // namespace

FileReading ReadRegularFile(const std::string& path) {
  FileReading reading;
  // Without O_NONBLOCK, opening a FIFO waits for its writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      reading.outcome = FileReading::Missing;
    else
      reading.why = std::strerror(errno);
    return reading;
  }
  struct stat info;
  if (fstat(fd, &info) != 0)
    reading.why = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    reading.why = "not a regular file";
  else if (size_t(info.st_size) > MaxSettingsFileBytes)
    reading.why = TooLarge;
  else
    reading = ReadToEnd(fd, size_t(info.st_size));
  close(fd);
  return reading;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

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

std::string TemporaryPrefix(const std::string& file) {
  std::string prefix = ".";
  prefix += BaseName(file);
  prefix += '.';
  return prefix;
}

// Replaces file, whose folder exists, with content so that a reader sees
// either the old or the new file, never a part. Empty, else why it failed.
std::string ReplaceFileAtomically(const std::string& file, std::string_view content) {
  struct stat old;
  const bool exists = stat(file.c_str(), &old) == 0;
  if (exists && OwnerMadeReadOnly(old)) return ReadOnly;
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

FileEdit WriteEditedFile(const std::string& path, std::optional<std::string_view> original, std::string_view content,
                         const std::string& backup) {
  FileEdit edit;
  const std::optional<Destination> destination = DestinationOf(path, edit.why);
  if (!destination) return edit;
  edit.file = destination->file;
  edit.throughLink = destination->throughLink;
  struct stat old;
  const bool exists = stat(edit.file.c_str(), &old) == 0;
  // Refused before the copy is kept, which would stay behind for nothing.
  if (exists && OwnerMadeReadOnly(old)) {
    edit.why = ReadOnly;
    return edit;
  }
  if (original) {
    std::string why;
    edit.backup = KeepCopy(backup, *original, exists ? old.st_mode & 07777 : 0600, why);
    if (edit.backup == KeptCopy::Failed) {
      edit.why = "cannot keep it as it was in " + backup + ": " + why;
      return edit;
    }
  }
  edit.why = ReplaceFileAtomically(edit.file, content);
  edit.written = edit.why.empty();
  return edit;
}

}  // namespace posix
