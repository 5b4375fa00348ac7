// Reading a file of settings that may be anything its path names: a FIFO
// would wait for a writer that never comes and a device would never end, so
// only a regular file of a sane size is read. Writing one so that a reader
// sees either the old or the new file, never a part, through the links that
// lead to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The folder of a path: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// The file a write replaces. A symbolic link stays, and the file it leads to
// is replaced, or made when the link is dangling, as editors do. Folders are
// made only for a path that is no link.
struct Destination {
  std::string file;
  bool throughLink = false;  // the path itself is a symbolic link
};

// Nullopt, with why, for links that lead nowhere at all.
std::optional<Destination> DestinationOf(const std::string& path, std::string& why);

// The temporary copies are ".NAME.XXXXXX" beside the file.
std::string TemporaryPrefix(const std::string& file);

// Replaces file, whose folder exists, with content so that a reader sees
// either the old or the new file, never a part: a temporary file in the same
// folder, flushed to disk, then renamed over the old one. An old file keeps
// its mode, one its owner made read-only is not replaced. Empty, else why it
// failed.
std::string ReplaceFileAtomically(const std::string& file, std::string_view content);

enum class KeptCopy { None, Made, Exists, Failed };

struct FileEdit {
  bool written = false;
  std::string file;  // where it was written: the path, or the file its links lead to
  bool throughLink = false;
  // Made, or Exists when something had the copy's name already and stays as it was.
  KeptCopy backup = KeptCopy::None;
  std::string why;  // not written: in a few words
};

// Writes an edit of the file at path, as ReplaceFileAtomically writes, to the
// file its links lead to. The file as it was, original (none when there was
// no file), is first kept under the name backup, with its mode; a copy is
// never written over anything that has that name already, and without the
// copy the file is not written. A read-only file is refused before anything
// is written.
FileEdit WriteEditedFile(const std::string& path, std::optional<std::string_view> original, std::string_view content,
                         const std::string& backup);

}  // namespace posix
