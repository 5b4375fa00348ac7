// korvane-xscreensaver-setup, which is korvane under that name (a link to it):
// XScreenSaver and xscreensaver-settings list only the programs of the
// daemon's own resource file and of ~/.xscreensaver, and no package may edit
// either, so this adds korvane's entry to the user's ~/.xscreensaver, once,
// keeping the file as it was in ~/.xscreensaver.before-korvane, and has a
// running daemon read it again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view XScreenSaverSetupName = "korvane-xscreensaver-setup";

// 0 when korvane is listed afterwards; 1, after one line on stderr, when the
// file cannot be changed (and is left as it was) or an argument is wrong.
int RunXScreenSaverSetup(const std::vector<std::string>& arguments);
