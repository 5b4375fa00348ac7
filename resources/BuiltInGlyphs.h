// The glyphs every build draws its canvas text with: one face rendered at
// build time at the panel's sizes, built into the program.
#pragma once

#include <string>
#include <vector>

#include "platform/GlyphSource.h"

class BuiltInGlyphs : public GlyphSource {
 public:
  // Raises for a size that was not built in.
  int32_t Ascent(int32_t pixelSize) override;
  GlyphMask Render(char32_t character, int32_t pixelSize) override;

  // Whether the character has a glyph of its own at that size, not the missing-glyph box.
  static bool Covers(char32_t character, int32_t pixelSize);
  // The pixel sizes built in, smallest first.
  static std::vector<int32_t> PixelSizes();
  // The family of the face the glyphs were rendered from.
  static std::string FaceName();
};
