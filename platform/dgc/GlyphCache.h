// The canvas's glyphs, rendered once per character and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/GlyphSource.h"

// A glyph as the canvas draws it: every mask row widened to whole 16-byte
// vectors of 0xFF (inked) and 0x00, so that text is stored sixteen pixels at a time.
struct InkGlyph {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Advance64 = 0;  // in 64ths of a pixel
  int32_t Stride = 0;     // bytes per row of Ink, a multiple of 16
  std::vector<uint8_t> Ink;
};

// The glyphs of one face, rendered once per character and size.
class GlyphCache {
 public:
  explicit GlyphCache(GlyphSource& source) : source_(source) {}
  const InkGlyph& Glyph(char32_t character, int32_t pixelSize);
  int32_t Ascent(int32_t pixelSize);

 private:
  GlyphSource& source_;
  std::unordered_map<uint64_t, InkGlyph> glyphs_;
  std::unordered_map<int32_t, int32_t> ascents_;
};
