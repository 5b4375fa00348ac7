// Seam for canvas text: rasterises characters to one-bit masks.
#pragma once

#include <cstdint>
#include <vector>

// One character at one pixel size. The pen stands at the baseline; the mask's
// top-left pixel is at (pen.x + Left, baseline - Top), with the pen rounded to
// the pixel. The advance keeps its fraction, so that a line of text is as wide
// as the face was designed.
struct GlyphMask {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Advance64 = 0;      // in 64ths of a pixel
  std::vector<uint8_t> Bits;  // Width * Height bytes, 1 where the glyph is inked
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Distance from the top of a text line to its baseline, in pixels.
  virtual int32_t Ascent(int32_t pixelSize) = 0;
  // The face's glyph for the character; its missing-glyph shape when it has none.
  virtual GlyphMask Render(char32_t character, int32_t pixelSize) = 0;
};

// For the modes that draw no canvas text.
class NoGlyphs : public GlyphSource {
 public:
  int32_t Ascent(int32_t) override { return 0; }
  GlyphMask Render(char32_t, int32_t) override { return {}; }
};
