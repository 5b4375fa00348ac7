// Reading a file of settings that may be anything its path names: a FIFO
// would wait for a writer that never comes and a device would never end, so
// only a regular file of a sane size is read.
#pragma once

#include <cstddef>
#include <string>

namespace posix {

// Far more than any settings file of ours, kept by hand or not, can hold.
constexpr size_t MaxSettingsFileBytes = size_t(16) << 20;

struct FileReading {
  enum Outcome { Read, Missing, Refused };
  Outcome outcome = Refused;
  std::string text;  // Read: the whole file
  std::string why;   // Refused: in a few words, for "cannot read PATH: why"
};

// Never blocks on the file, and refuses one larger than MaxSettingsFileBytes,
// also when it grows while it is read or its size says less than it holds.
FileReading ReadRegularFile(const std::string& path);

}  // namespace posix
