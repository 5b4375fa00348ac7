// The page and palette the presentation benchmarks show.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/PageImage.h"

constexpr int32_t Width = 640;
constexpr int32_t Height = 480;

// A page with every index in use and a palette with every entry distinct.
inline std::vector<uint8_t> TestPage() {
  std::vector<uint8_t> page(size_t(Width) * Height);
  for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 37 + i / Width);
  return page;
}

inline TPaletteEntries TestPalette() {
  TPaletteEntries palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
  }
  return palette;
}
