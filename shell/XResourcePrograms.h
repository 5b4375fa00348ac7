// ~/.xscreensaver as the XScreenSaver daemon reads it, and the one change
// korvane-xscreensaver-setup makes to it: korvane's entry added to its
// programs, once. The daemon reads a file of resources line by line: a line
// ending in a backslash goes on with the next; then \n, \r and \t are read as
// escapes, and a backslash before any other character as that character; a
// line whose first non-blank character is #, ! or ; is a comment, any other
// non-blank one is "name: value", the last of a name counting. The programs
// are the value of "programs", one per \n. Lines may end in CR LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xresources {

// korvane's entry laid out as the daemon's own writer lays out its entries,
// with the \n that ends it.
inline constexpr std::string_view KorvaneEntry = "\t\t\t\tkorvane --root\t\t\t\t    \\n";

// One resource and where its lines are in the file.
struct Resource {
  size_t Begin = 0;  // its first line's first byte
  size_t End = 0;    // past its last line's end
  size_t Line = 0;   // its first line's number, from 1
  // The line as the daemon has it before taking the blanks away: its lines
  // joined, the escapes read.
  std::string Text;
  // Without blanks around them.
  std::string Name, Value;
};

struct Resources {
  std::vector<Resource> List;  // in the file's order
  // Empty when the whole file was read; else the line and what the daemon
  // would not read there.
  std::string Why;
};

Resources ParseResources(std::string_view text);

// The programs of a list, one per \n, blank ones left out.
std::vector<std::string> ProgramEntries(std::string_view value);
// Whether an entry runs korvane: after the daemon's marks an entry may begin
// with ("-" for a disabled one, "VISUAL:", a "name" in quotes), a command
// whose program, with or without its folder, is korvane.
bool RunsKorvane(std::string_view entry);

// The daemon's own list of programs, which it runs while ~/.xscreensaver has
// none: the lines of "*programs" in its resource file (app-defaults),
// renamed "programs" as ~/.xscreensaver names it. Nullopt, with why, when the
// file has no such list.
std::optional<std::string> DefaultPrograms(std::string_view appDefaults, std::string& why);

struct ProgramsEdit {
  enum Outcome {
    Unchanged,      // korvane is listed, as the daemon reads the file
    Changed,        // Text is the file to write
    NeedsDefaults,  // the file has no programs: the daemon's own list is needed
    Refused,        // the daemon would not read the file as it was meant: Why
  };
  Outcome What = Refused;
  std::string Text;
  std::string Why;
  bool Added = false;         // Changed: korvane's entry is in Text
  bool FromDefaults = false;  // Changed: the list is the daemon's own, added to the file
  // Changed: the list's lines ended in CR LF, after which the daemon never
  // reads the next line as going on: they end in LF now.
  bool LineEndsMadeLf = false;
};

// file: the bytes of ~/.xscreensaver, empty when there is none; defaults:
// what DefaultPrograms gave, nullopt when it is not at hand yet. Every byte
// but those of the list in force stays as it was.
ProgramsEdit AddKorvane(std::string_view file, const std::optional<std::string>& defaults);

}  // namespace xresources
