#include "shell/HackOptions.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace {

WindowHandle ParseWindowId(const std::string& text) {
  size_t used = 0;
  unsigned long id = 0;
  try {
    id = std::stoul(text, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || id == 0 || id > UINT32_MAX) {
    throw std::invalid_argument("not a window id: " + text);
  }
  return WindowHandle(id);
}

// Standard options of XScreenSaver's hacks, meaningless here.
constexpr std::array<std::string_view, 6> IgnoredFlags{"-install", "-noinstall", "-mono", "-fps", "-no-fps", "-pair"};
constexpr std::array<std::string_view, 2> IgnoredWithValue{"-visual", "-delay"};

bool Among(const auto& names, const std::string& argument) {
  for (std::string_view name : names) {
    if (argument == name) return true;
  }
  return false;
}

}  // namespace

HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  HackOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // Toolkit style: one dash or two.
    const std::string argument = arguments[i].starts_with("--") ? arguments[i].substr(1) : arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "-root") {
      options.InWindow = true;
    } else if (argument == "-window") {
      options.InWindow = true;
      options.OwnWindow = true;
    } else if (argument == "-window-id" && hasValue) {
      options.InWindow = true;
      options.Window = ParseWindowId(arguments[++i]);
    } else if (argument == "-speed" && hasValue) {
      const std::string& value = arguments[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '5') {
        throw std::invalid_argument("-speed takes 0 to 5, not " + value);
      }
      options.Speed = value[0] - '0';
    } else if (argument == "-h" || argument == "-help") {
      options.Help = true;
    } else if (argument == "-version") {
      options.Version = true;
    } else if (Among(IgnoredFlags, argument)) {
    } else if (Among(IgnoredWithValue, argument) && hasValue) {
      ++i;
    } else {
      options.Rest.push_back(arguments[i]);
    }
  }
  if (xscreensaverWindow && *xscreensaverWindow) {
    options.InWindow = true;
    options.OwnWindow = false;
    options.Window = ParseWindowId(xscreensaverWindow);
  }
  // In a window the daemon's settings rule, and at its default it names no speed.
  if (options.InWindow && !options.Speed) options.Speed = HackDefaultSpeed;
  return options;
}

std::string HackUsage() {
  return R"(usage: korvane [MODE] [OPTION...]
The KORVANE screen saver: full screen, its speed dialog, its preview, or an
XScreenSaver hack.

Modes, by the first argument (its first character, such as / or -, is dropped):
  (none), /s        the saver, full screen; any switch not below does the same
  /c, /c:ID         the speed dialog (owned by the X window ID): the stored
                    speed, for the full-screen saver and the preview
  /p ID, /p:ID      the preview in the X window ID
  /a ID, /a:ID      change the password: nothing, there is no password service
  Window ids are decimal, or hexadecimal after 0x as X tools print them.

Options, with one dash or two:
  -root             as an XScreenSaver hack, on the root window
  -window           as a hack, in a window of its own
  -window-id ID     as a hack, in the X window ID
  -speed N          the speed, 0 (slow) to 5 (fast): for this run instead of the
                    stored one; a hack without it runs at 3, XScreenSaver's default
  -install, -noinstall, -mono, -fps, -no-fps, -pair, -visual V, -delay N
                    XScreenSaver's standard hack options: accepted, no effect
  -h, -help         this text
  -version          the version

Environment:
  XSCREENSAVER_WINDOW  the daemon's window: run as a hack in it, whatever else is given
  KORVANE_REGISTRY     the settings file, else $XDG_CONFIG_HOME/korvane/registry.reg
                       (~/.config/korvane/registry.reg without it)
)";
}
