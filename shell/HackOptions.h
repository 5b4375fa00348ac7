// The Linux program's own options: those of an XScreenSaver hack (the daemon's
// window instead of the whole screen, the speed its settings chose), help and
// version; everything else is the usual command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"

// The speed packaging/korvane.xml declares as its default: XScreenSaver leaves
// --speed out when its slider stands there, so a hack without it runs at this.
constexpr int32_t HackDefaultSpeed = 3;

struct HackOptions {
  // Whether to draw into a window (given, the root, or one of our own) instead
  // of taking the screen.
  bool InWindow = false;
  // The window; 0 for the root window.
  WindowHandle Window = 0;
  // -window: a top-level window of our own instead of Window.
  bool OwnWindow = false;
  // -speed 0..5, else HackDefaultSpeed in a window: the stored speed for this run only.
  std::optional<int32_t> Speed;
  bool Help = false;
  bool Version = false;
  // Everything else, for the usual command line.
  std::vector<std::string> Rest;
};

// Takes out, each with one dash or two: -root, -window, -window-id ID (decimal
// or 0x hexadecimal), -speed N, -h and -help, -version, and the hack options
// XScreenSaver may pass that mean nothing here (-install, -noinstall, -mono,
// -fps, -no-fps, -pair, -visual V, -delay N). An option whose value is missing
// stays in the rest. $XSCREENSAVER_WINDOW (xscreensaverWindow) names the window
// and wins over the others. Throws std::invalid_argument for a malformed value.
HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

// What --help prints: every mode and option.
std::string HackUsage();
