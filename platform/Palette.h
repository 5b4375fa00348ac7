// The palette as the seams speak it: 256 hardware entries.
#pragma once

#include <array>
#include <cstdint>

// Red, green, blue, flags: the layout of a hardware palette entry.
struct TPaletteEntry {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

using TPaletteEntries = std::array<TPaletteEntry, 256>;
