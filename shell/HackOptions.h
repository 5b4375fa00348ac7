// The options of an XScreenSaver hack: the daemon's window instead of the
// whole screen, and the speed its settings chose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"

struct HackOptions {
  // Whether to draw into a given window instead of taking the screen.
  bool InWindow = false;
  // The window; 0 for the root window.
  WindowHandle Window = 0;
  // -speed 0..5: the stored speed for this run only.
  std::optional<int32_t> Speed;
  // Everything else, for the usual command line.
  std::vector<std::string> Rest;
};

// -root, -window-id ID (decimal or 0x hexadecimal) and -speed N, each with one
// dash or two, are taken out;
// $XSCREENSAVER_WINDOW (xscreensaverWindow) names the window and wins over both.
// Throws std::invalid_argument for a malformed value.
HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow);
