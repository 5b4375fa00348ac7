/*
 * Puts korvane into the program list of the user's ~/.xscreensaver. The file is read, the new text
 * is made in memory, and only then is it written back along with the backup's name. The daemon's
 * own resource file is read only when the edit asks for a list to start from. A failure on the way
 * returns 1 before the daemon is touched, so a restart is asked for only after a successful write.
 */
#include "app/XScreenSaverSetup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/posix/RegularFile.h"
#include "shell/XResourcePrograms.h"

namespace {

constexpr const char* Usage =
    "usage: korvane-xscreensaver-setup\n"
    "Adds \"korvane --root\" to the programs in ~/.xscreensaver, so that XScreenSaver\n"
    "runs it and xscreensaver-settings lists it. Without that file, or without\n"
    "programs in it, the programs are XScreenSaver's own list, with korvane at its\n"
    "end. A file that lists korvane already is left as it is; else the file as it\n"
    "was is kept in ~/.xscreensaver.before-korvane, unless that is there already.\n"
    "A running daemon on this display is restarted to read the file.\n";

// %s needs an ending zero, which a string_view does not promise; this one covers a whole literal,
// so its data() has one.
void Say(const std::string& line) { std::printf("%s: %s\n", XScreenSaverSetupName.data(), line.c_str()); }

// Returns the failing exit status, so that a caller can report and leave in one statement.
int Fail(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", XScreenSaverSetupName.data(), line.c_str());
  return 1;
}

// The daemon's own list, for a file without one; nullopt once it has said why
// there is none.
std::optional<std::string> DaemonsOwnList() {
  // Where Debian keeps the daemon's own resources.
  const char* given = std::getenv("KORVANE_XSCREENSAVER_DEFAULTS");
  const std::string path = given && *given ? given : "/etc/X11/app-defaults/XScreenSaver";
  const posix::FileReading reading = posix::ReadRegularFile(path);
  // A missing file is an error here, unlike a missing ~/.xscreensaver, because there is nothing
  // further to fall back on.
  if (reading.outcome != posix::FileReading::Read) {
    Fail("no " + path + " to take XScreenSaver's own programs from" + (reading.why.empty() ? "" : ": " + reading.why));
    return std::nullopt;
  }
  std::string why;
  std::optional<std::string> list = xresources::DefaultPrograms(reading.text, why);
  if (!list) Fail("no list of programs to start from in " + path + ": " + why);
  return list;
}

void RestartRunningDaemon() {
  // Only the daemon of this display: without one, xscreensaver-command would
  // take :0, which may be another session's.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    Say("no display here: a running daemon reads the file once restarted (xscreensaver-command -restart)");
    return;
  }
  // This only asks the daemon for its state. A status other than 0 means that none answered or
  // that the command could not be run; either way there is nothing to restart.
  if (std::system("xscreensaver-command -time >/dev/null 2>&1") != 0) return;
  // Its answer may be lost as the daemon's window goes with the restart: no failure.
  [[maybe_unused]] const int answer = std::system("xscreensaver-command -restart >/dev/null 2>&1");
  Say("the running daemon was asked to restart and read it");
}

}  // namespace

int RunXScreenSaverSetup(const std::vector<std::string>& arguments) {
  if (!arguments.empty()) {
    const std::string& first = arguments.front();
    // Help counts only as the sole argument. Anything else, even --help followed by another word,
    // prints the same text to stderr and returns 1.
    const bool help = arguments.size() == 1 && (first == "-h" || first == "--help" || first == "-help");
    std::fputs(Usage, help ? stdout : stderr);
    return help ? 0 : 1;
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return Fail("HOME is not set");
  const std::string file = std::string(home) + "/.xscreensaver";
  const std::string backup = file + ".before-korvane";

  const posix::FileReading reading = posix::ReadRegularFile(file);
  if (reading.outcome == posix::FileReading::Refused) return Fail("cannot read " + file + ": " + reading.why);
  // The first try goes without a default list, so the daemon's file is not needed when the user's
  // own has programs. The tests for Refused and Unchanged come after the possible second try and
  // so judge whichever edit came last.
  xresources::ProgramsEdit edit = xresources::AddKorvane(reading.text, std::nullopt);
  if (edit.What == xresources::ProgramsEdit::NeedsDefaults) {
    const std::optional<std::string> list = DaemonsOwnList();
    if (!list) return 1;
    edit = xresources::AddKorvane(reading.text, list);
  }
  if (edit.What == xresources::ProgramsEdit::Refused)
    return Fail(file + ": " + edit.Why + ", so XScreenSaver would not read it as meant; it is left as it is");
  // Leaves before the write and the restart, so running the program again makes no backup and does
  // not disturb the daemon.
  if (edit.What == xresources::ProgramsEdit::Unchanged) {
    Say(file + " lists korvane already");
    return 0;
  }

  // No value means that no file was read, which is not the same as an empty file. The view points
  // into reading.text, so reading must live until the write is done.
  std::optional<std::string_view> original;
  if (reading.outcome == posix::FileReading::Read) original = reading.text;
  const posix::FileEdit written = posix::WriteEditedFile(file, original, edit.Text, backup);
  if (!written.written) {
    return Fail("cannot write " + file + (written.throughLink ? ", a link to " + written.file : "") + ": " +
                written.why + "; it is left as it is");
  }
  if (written.backup == posix::KeptCopy::Made) Say("the file as it was is " + backup);
  if (written.backup == posix::KeptCopy::Exists) Say(backup + " stays as it was, from before");
  if (edit.LineEndsMadeLf)
    Say("the list's lines ended in CR LF, after which XScreenSaver reads no line as going on: they end in LF now");
  if (edit.Added) Say("korvane --root added to the programs in " + file);
  RestartRunningDaemon();
  return 0;
}
