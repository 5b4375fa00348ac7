#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace posix
