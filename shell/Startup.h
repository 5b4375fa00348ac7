// Start-up: the command line decides the one mode this process runs in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OsServices.h"

enum TSaverMode { smConfigure, smRun, smPreview, smChangePassword };

// Set once by ParseCommandLine, read by the program entry and the modes.
extern TSaverMode SaverMode;
extern WindowHandle ParentWindow;
// In smConfigure, the dialog's owner: the window named by /c:<n> when it is
// one, else the window that was in the foreground.
extern WindowHandle ForegroundAtStart;
// Marks the module as a library, so that the application object makes no
// hidden window of its own.
extern bool IsLibrary;

// arguments are the command line's arguments after the program's own path.
// withoutArguments is the mode of an empty command line: the system's
// convention on Windows opens the dialog (smConfigure, the .scr file's
// "Configure" verb), elsewhere the saver runs (smRun).
void ParseCommandLine(const std::vector<std::string>& arguments, OsServices& os, TSaverMode withoutArguments);

// A window named on the command line: StrToInt's forms, unsigned decimal up to
// 4294967295 as the system writes handles, or hexadecimal after "0x" as X
// tools print window ids; 0 for anything else.
WindowHandle WindowFromArgument(std::string_view argument);

// The run-time's string-to-integer conversion: decimal digits with an optional
// sign, or hexadecimal digits after "$"; nullopt for anything else or overflow.
std::optional<int32_t> StrToInt(std::string_view text);

// Splits a raw command line the way the system does for C programs: blanks
// separate, double quotes group, 2n backslashes before a quote give n and the
// quote groups, 2n+1 give n and a literal quote. The program's path comes
// first and is taken up to the next blank, or between its quotes, as it stands.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
