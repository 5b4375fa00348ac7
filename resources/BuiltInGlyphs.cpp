/*
 * Serves glyph masks from the tables in glyphdata. A pixel size selects a Size record, whose slice
 * of the glyph table is searched for the character, and the packed bits found there are expanded
 * to one entry per pixel. Sizes must match exactly; nothing is scaled.
 */
#include "resources/BuiltInGlyphs.h"

#include <algorithm>
#include <string>

#include "platform/Rtl.h"
#include "resources/GlyphData.h"

namespace {

const glyphdata::Size& SizeOf(int32_t pixelSize) {
  for (const glyphdata::Size& size : glyphdata::Sizes()) {
    if (size.PixelSize == pixelSize) return size;
  }
  throw Exception("No built-in glyphs at " + std::to_string(pixelSize) + " px");
}

const glyphdata::Glyph* Find(const glyphdata::Size& size, char32_t character) {
  const std::span<const glyphdata::Glyph> glyphs = glyphdata::Glyphs().subspan(size.First, size.Count);
  // The binary search relies on the slice being sorted by character. It stops at the first entry
  // not below the wanted one, so equality still has to be checked.
  const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), uint32_t(character),
                                      [](const glyphdata::Glyph& g, uint32_t c) { return g.Character < c; });
  return found != glyphs.end() && found->Character == uint32_t(character) ? &*found : nullptr;
}

GlyphMask Unpacked(const glyphdata::Glyph& glyph) {
  GlyphMask mask;
  mask.Left = glyph.Left;
  mask.Top = glyph.Top;
  mask.Width = glyph.Width;
  mask.Height = glyph.Height;
  mask.Advance64 = glyph.Advance64;
  mask.Bits.resize(size_t(glyph.Width) * glyph.Height);
  // Rows are padded to whole bytes: a width of 10 takes 2 bytes, and pixel x = 9 is byte 1 shifted
  // right by 6.
  const size_t rowBytes = (size_t(glyph.Width) + 7) / 8;
  const uint8_t* bits = glyphdata::Bits().data() + glyph.Bits;
  for (size_t y = 0; y < glyph.Height; ++y) {
    for (size_t x = 0; x < glyph.Width; ++x)
      mask.Bits[y * glyph.Width + x] = (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
  }
  return mask;
}

}  // namespace

int32_t BuiltInGlyphs::Ascent(int32_t pixelSize) { return SizeOf(pixelSize).Ascent; }

GlyphMask BuiltInGlyphs::Render(char32_t character, int32_t pixelSize) {
  const glyphdata::Size& size = SizeOf(pixelSize);
  const glyphdata::Glyph* glyph = Find(size, character);
  // A character without a glyph draws the size's missing-glyph shape instead of failing.
  return Unpacked(glyph ? *glyph : size.Missing);
}

bool BuiltInGlyphs::Covers(char32_t character, int32_t pixelSize) {
  // Walks the sizes itself instead of calling SizeOf, so an unknown size gives false rather than
  // an exception.
  for (const glyphdata::Size& size : glyphdata::Sizes()) {
    if (size.PixelSize == pixelSize) return Find(size, character) != nullptr;
  }
  return false;
}

std::vector<int32_t> BuiltInGlyphs::PixelSizes() {
  std::vector<int32_t> sizes;
  for (const glyphdata::Size& size : glyphdata::Sizes()) sizes.push_back(size.PixelSize);
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

std::string BuiltInGlyphs::FaceName() { return glyphdata::FaceName(); }
