#include "shell/HackOptions.h"

#include <stdexcept>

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

}  // namespace

HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  HackOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // Toolkit style: one dash or two.
    const std::string argument = arguments[i].starts_with("--") ? arguments[i].substr(1) : arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "-root") {
      options.InWindow = true;
    } else if (argument == "-window-id" && hasValue) {
      options.InWindow = true;
      options.Window = ParseWindowId(arguments[++i]);
    } else if (argument == "-speed" && hasValue) {
      const std::string& value = arguments[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '5') {
        throw std::invalid_argument("-speed takes 0 to 5, not " + value);
      }
      options.Speed = value[0] - '0';
    } else {
      options.Rest.push_back(arguments[i]);
    }
  }
  if (xscreensaverWindow && *xscreensaverWindow) {
    options.InWindow = true;
    options.Window = ParseWindowId(xscreensaverWindow);
  }
  return options;
}
