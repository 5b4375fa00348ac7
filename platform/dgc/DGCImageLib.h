// The image library: palettised images sharing one palette, and its "IL10" form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dgc/DGCTypes.h"

struct TDGCImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Name;             // at most 11 characters are stored
  std::vector<uint8_t> Pixels;  // Width * Height palette indices, top row first
};

class TDGCImageLib {
 public:
  TPaletteEntries Palette{};
  std::vector<TDGCImage> Images;

  // Replaces the contents from the stored form. A wrong magic raises
  // "Not a valid Image Library File"; any other malformed input raises an
  // Exception naming what is wrong, and leaves the library unchanged.
  void LoadFromBytes(std::span<const uint8_t> bytes);
  std::vector<uint8_t> SaveToBytes() const;

  // Bytes of one stored row: the width rounded up to a multiple of 4.
  static int64_t Stride(int32_t width) { return (int64_t(width) + 3) / 4 * 4; }
};
