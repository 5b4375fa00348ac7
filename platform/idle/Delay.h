// How long without input before the saver starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace idle {

// Where the desktop keeps no delay of its own.
constexpr uint32_t DefaultDelaySeconds = 600;

// GNOME's idle delay from what `gsettings get org.gnome.desktop.session
// idle-delay` prints ("uint32 300"); 0 is GNOME's "never". Empty for anything
// else (no such key, no gsettings).
std::optional<uint32_t> GnomeIdleDelay(std::string_view printed);

struct Delay {
  uint32_t Seconds;
  // Where it came from, for the watcher's line.
  const char* From;
};

// The delay asked for (0 for none), else GNOME's where it has one (its 0,
// never blanking, is none), else the default.
Delay ChooseDelay(uint32_t asked, std::optional<uint32_t> gnome);

}  // namespace idle
