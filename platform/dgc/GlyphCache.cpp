/*
 * Renders a glyph or an ascent on its first request and answers later ones from the maps, which
 * grow without eviction.
 */
#include "platform/dgc/GlyphCache.h"

namespace {
InkGlyph Widened(const GlyphMask& mask) {
  // Rounds the row up to 16 bytes: a width of 17 gets a stride of 32, with the spare bytes left at
  // 0.
  InkGlyph glyph{mask.Left, mask.Top, mask.Width, mask.Height, mask.Advance64, (mask.Width + 15) / 16 * 16, {}};
  glyph.Ink.assign(size_t(glyph.Stride) * size_t(glyph.Height), 0);
  for (int32_t row = 0; row < mask.Height; ++row) {
    for (int32_t col = 0; col < mask.Width; ++col) {
      if (mask.Bits[size_t(row) * size_t(mask.Width) + size_t(col)]) {
        glyph.Ink[size_t(row) * size_t(glyph.Stride) + size_t(col)] = 0xFF;
      }
    }
  }
  return glyph;
}
}  // namespace

const InkGlyph& GlyphCache::Glyph(char32_t character, int32_t pixelSize) {
  // Size in the upper 32 bits, character in the lower, so no two pairs share a key.
  const uint64_t key = uint64_t(uint32_t(pixelSize)) << 32 | character;
  auto found = glyphs_.find(key);
  if (found == glyphs_.end()) found = glyphs_.emplace(key, Widened(source_.Render(character, pixelSize))).first;
  // The reference survives later insertions, since an unordered_map does not move its elements.
  return found->second;
}

int32_t GlyphCache::Ascent(int32_t pixelSize) {
  auto found = ascents_.find(pixelSize);
  if (found == ascents_.end()) found = ascents_.emplace(pixelSize, source_.Ascent(pixelSize)).first;
  return found->second;
}
