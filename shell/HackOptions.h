// The Linux program's own options: those of an XScreenSaver hack (the daemon's
// window instead of the whole screen, the speed its settings chose), help and
// version; everything else is the usual command line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OsServices.h"

// The speed packaging/korvane.xml declares as its default: XScreenSaver leaves
// --speed out when its slider stands there, so a hack without it runs at this.
constexpr int32_t HackDefaultSpeed = 3;

// The display systems the Linux program's run mode draws on.
enum class DisplaySystem { X11, Wayland };

struct HackOptions {
  // Whether to draw into a window (given, the root, or one of our own) instead
  // of taking the screen.
  bool InWindow = false;
  // The window; 0 for the root window.
  WindowHandle Window = 0;
  // -window: a top-level window of our own instead of Window.
  bool OwnWindow = false;
  // The window as the command line or $XSCREENSAVER_WINDOW gave it, for messages.
  std::string WindowGiven;
  // -speed 0..5, else HackDefaultSpeed in a window: the stored speed for this run only.
  std::optional<int32_t> Speed;
  // -fps: a line with the frame rate and the load over the picture.
  bool ShowFrameRate = false;
  // -layer: the scene as a desktop's background layer (Wayland), taking no input.
  bool Layer = false;
  // -wayland or -x11: run mode on that display system, whatever the choice would be.
  std::optional<DisplaySystem> Display;
  // -idle [SECONDS]: the watcher that starts the saver after SECONDS without
  // input; 0 for the desktop's own delay.
  bool Idle = false;
  uint32_t IdleSeconds = 0;
  bool Help = false;
  bool Version = false;
  // Everything else, for the usual command line.
  std::vector<std::string> Rest;
};

// The field of HackOptions an option sets; OwnWindow and Window set InWindow
// too, FrameRate and NoFrameRate set ShowFrameRate, Wayland and X11 Display.
enum class HackField {
  InWindow,
  OwnWindow,
  Window,
  Speed,
  FrameRate,
  NoFrameRate,
  Layer,
  Wayland,
  X11,
  Idle,
  Help,
  Version,
  None
};

// What an option's value must be.
enum class HackValue {
  None,
  WindowId,      // decimal, or hexadecimal after 0x
  Speed,         // 0 to 5
  Microseconds,  // decimal digits
  Name,          // any word that is no option
  // 1 to IdleSecondsMax, or nothing: taken only when the next argument is digits
  OptionalSeconds,
};

// A day: longer would be no screen saver's delay.
constexpr uint32_t IdleSecondsMax = 86400;

struct HackOption {
  // With one dash; two mean the same.
  std::string_view Flag;
  // The value's name in the usage; empty for an option without one.
  std::string_view Value;
  HackValue Takes;
  HackField Sets;
  // Its lines in the usage; empty for one listed on the line of the next.
  std::string_view Help;
};

// Every option, in the order of the usage. The ones that set nothing are the
// standard options XScreenSaver may pass to any hack.
inline constexpr std::array HackOptionTable{
    HackOption{"-root", "", HackValue::None, HackField::InWindow, "as an XScreenSaver hack, on the root window"},
    HackOption{"-window", "", HackValue::None, HackField::OwnWindow,
               "as a hack, in a window of its own; q, Escape or Ctrl+C end it"},
    HackOption{"-window-id", "ID", HackValue::WindowId, HackField::Window, "as a hack, in the X window ID"},
    HackOption{"-speed", "N", HackValue::Speed, HackField::Speed,
               "the speed, 0 (slow) to 5 (fast): for this run instead of the\n"
               "stored one; a hack without it runs at 3, XScreenSaver's default"},
    HackOption{"-fps", "", HackValue::None, HackField::FrameRate, ""},
    HackOption{"-no-fps", "", HackValue::None, HackField::NoFrameRate,
               "as a hack, a line with the frame rate and the load, or none"},
    HackOption{"-layer", "", HackValue::None, HackField::Layer,
               "on Wayland, the scene as the background of every output,\n"
               "taking no input, until SIGTERM (for lock screens)"},
    HackOption{"-wayland", "", HackValue::None, HackField::Wayland, ""},
    HackOption{"-x11", "", HackValue::None, HackField::X11, "full screen on that display system, whatever the choice"},
    HackOption{"-idle", "[SECONDS]", HackValue::OptionalSeconds, HackField::Idle,
               "for the session: start the saver after SECONDS without input\n"
               "(default: GNOME's idle delay, else 600), wait for it, again"},
    HackOption{"-install", "", HackValue::None, HackField::None, ""},
    HackOption{"-noinstall", "", HackValue::None, HackField::None, ""},
    HackOption{"-mono", "", HackValue::None, HackField::None, ""},
    HackOption{"-pair", "", HackValue::None, HackField::None, ""},
    HackOption{"-visual", "V", HackValue::Name, HackField::None, ""},
    HackOption{"-delay", "N", HackValue::Microseconds, HackField::None,
               "XScreenSaver's standard hack options: accepted, no effect"},
    HackOption{"-h", "", HackValue::None, HackField::Help, ""},
    HackOption{"-help", "", HackValue::None, HackField::Help, "this text"},
    HackOption{"-version", "", HackValue::None, HackField::Version, "the version"},
};

// The option of HackOptionTable an argument names, with one dash or two (the
// toolkit style); null for none.
const HackOption* FindHackOption(std::string_view argument);

// Takes out the options of HackOptionTable. $XSCREENSAVER_WINDOW
// (xscreensaverWindow) names the window and wins over the others. Throws
// std::invalid_argument, with the reason, for a missing or malformed value, and
// for an argument with a dash that is no option on a hack's command line (one
// that draws in a window): elsewhere such an argument is the saver's switch.
HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

// The display system of run mode: the one insisted on; else the one that is
// there; where both are (a Wayland session with XWayland), Wayland when its
// compositor offers layer shell, whose overlay is sure to cover every window
// and hold the keys, else X11. offersLayerShell is asked only then.
DisplaySystem ChooseDisplaySystem(std::optional<DisplaySystem> insisted, bool waylandThere, bool x11There,
                                  const std::function<bool()>& offersLayerShell);

// What --help prints: every mode and option.
std::string HackUsage();
