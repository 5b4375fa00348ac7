// The built-in face's glyphs as korvane-imagegen writes them.
#pragma once

#include <cstdint>
#include <span>

namespace glyphdata {

// One glyph's mask, rows of Width pixels packed eight to a byte, highest bit
// first, each row starting on a new byte.
struct Glyph {
  uint32_t Character;
  int16_t Left;
  int16_t Top;
  uint16_t Width;
  uint16_t Height;
  int32_t Advance64;  // in 64ths of a pixel
  uint32_t Bits;      // offset of the first row in Bits()
};

// One pixel size: its glyphs Glyphs()[First .. First + Count) sorted by
// character, and the face's missing-glyph shape.
struct Size {
  int32_t PixelSize;
  int32_t Ascent;
  uint32_t First;
  uint32_t Count;
  Glyph Missing;
};

const char* FaceName();
std::span<const Size> Sizes();
std::span<const Glyph> Glyphs();
std::span<const uint8_t> Bits();

}  // namespace glyphdata
