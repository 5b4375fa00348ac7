// Pixel and palette types of the 8-bit display.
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

enum TDisplayMode { dm640x480x8 };

constexpr int32_t DisplayWidth(TDisplayMode) { return 640; }
constexpr int32_t DisplayHeight(TDisplayMode) { return 480; }
