/*
 * Turns what gsettings prints into a number of seconds and picks the delay that counts, with a
 * phrase for where it came from.
 */
#include "platform/idle/Delay.h"

#include <charconv>
#include <system_error>

namespace idle {

std::optional<uint32_t> GnomeIdleDelay(std::string_view printed) {
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == ' ')) printed.remove_suffix(1);
  // gsettings names the type of an unsigned value, which a plain number would not be.
  constexpr std::string_view type = "uint32 ";
  if (!printed.starts_with(type)) return std::nullopt;
  printed.remove_prefix(type.size());
  uint32_t seconds = 0;
  const auto [end, error] = std::from_chars(printed.data(), printed.data() + printed.size(), seconds);
  // The number must fill all that is left: "uint32 300" gives 300, while "uint32 300x" stops short
  // of the end and "uint32 4294967296" is out of range, so both give nothing.
  if (printed.empty() || error != std::errc() || end != printed.data() + printed.size()) return std::nullopt;
  return seconds;
}

Delay ChooseDelay(uint32_t asked, std::optional<uint32_t> gnome) {
  if (asked != 0) return {asked, "as asked"};
  if (gnome && *gnome != 0) return {*gnome, "GNOME's idle delay"};
  return {DefaultDelaySeconds, gnome ? "the default, GNOME blanking never" : "the default"};
}

}  // namespace idle
