/*
 * Draws filled rectangles and text into a surface that holds one palette index per pixel. Colours
 * pass through NearestIndex, which needs the surface's owner for its palette; text takes its
 * glyphs from the same owner's cache. Measuring, pen columns and drawing add up the same advances
 * in 64ths of a pixel and round only when a column is needed, so fractions do not pile up into
 * drift along a line.
 */
#include "platform/dgc/DGCCanvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/TextEncoding.h"
#include "platform/dgc/DGCPalette.h"
#include "platform/dgc/DGCSurface.h"
#include "platform/dgc/GlyphCache.h"

namespace {
// Points at 96 dpi to pixels, rounded as the window system's MulDiv does.
int32_t PointsToPixels(int32_t points) { return (points * 96 + 36) / 72; }

// A mask of 0xFF and 0x00 selects, without branches, the ink or what was there.
void InkRow(uint8_t* __restrict target, const uint8_t* __restrict mask, int32_t width, uint8_t ink) {
  for (int32_t col = 0; col < width; ++col) target[col] = uint8_t((target[col] & ~mask[col]) | (ink & mask[col]));
}

// The pen in 64ths of a pixel; a glyph stands at the pixel nearest to it.
int32_t PenColumn(int64_t pen64) { return int32_t((pen64 + 32) >> 6); }
}  // namespace

uint8_t TDGCCanvas::NearestIndex(TColor color) {
  TDGCSurfaceOwner* owner = surface_.owner_;
  if (!owner) throw Exception("Canvas Failed: the surface belongs to no display");
  const TDGCPalette& hardware = *owner->Palette();
  // Remembered matches hold only for the palette they were found in, so a new generation empties
  // the list before it is searched.
  if (hardware.Generation() != matchedGeneration_) {
    matchedGeneration_ = hardware.Generation();
    matchedCount_ = 0;
    nextMatchedSlot_ = 0;
  }
  for (size_t k = 0; k < matchedCount_; ++k) {
    if (matched_[k].Color == color) return matched_[k].Index;
  }
  const TPaletteEntries& palette = hardware.Entries();
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < 256; ++i) {
    const int dr = palette[size_t(i)].peRed - r;
    const int dg = palette[size_t(i)].peGreen - g;
    const int db = palette[size_t(i)].peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index when several entries are equally near. The
    // distance uses the three colour bytes alone, so the palette-relative mark in the top byte has
    // no effect on the match.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  matched_[nextMatchedSlot_] = MatchedColor{color, uint8_t(best)};
  nextMatchedSlot_ = (nextMatchedSlot_ + 1) % matched_.size();
  matchedCount_ = std::max(matchedCount_, nextMatchedSlot_);
  return uint8_t(best);
}

void TDGCCanvas::FillRect(const TRect& rect) {
  if (Brush.Style == bsClear) return;
  // Clipping comes before the colour lookup and the writes: a rectangle wholly outside costs no
  // palette search, and each row written stays inside the surface.
  const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int32_t right = std::min(rect.Right, surface_.width_), bottom = std::min(rect.Bottom, surface_.height_);
  if (left >= right || top >= bottom) return;
  const uint8_t index = NearestIndex(Brush.Color);
  for (int32_t y = top; y < bottom; ++y) std::memset(surface_.Row(y) + left, index, size_t(right - left));
}

int64_t TDGCCanvas::TextAdvance(const std::string& utf8) {
  TDGCSurfaceOwner* owner = surface_.owner_;
  if (!owner) throw Exception("Canvas Failed: the surface belongs to no display");
  const int32_t pixelSize = PointsToPixels(Font.Size);
  if (pixelSize <= 0) return 0;
  GlyphCache& glyphs = owner->Glyphs();
  int64_t advance = 0;
  // The sum stays in 64ths of a pixel, unrounded, and no kerning between neighbours is added.
  for (size_t i = 0; i < utf8.size();) advance += glyphs.Glyph(NextCodePoint(utf8, i), pixelSize).Advance64;
  return advance;
}

std::vector<int32_t> TDGCCanvas::PenColumns(int32_t x, const std::string& utf8) {
  TDGCSurfaceOwner* owner = surface_.owner_;
  if (!owner) throw Exception("Canvas Failed: the surface belongs to no display");
  const int32_t pixelSize = PointsToPixels(Font.Size);
  std::vector<int32_t> columns;
  if (pixelSize <= 0) return columns;
  GlyphCache& glyphs = owner->Glyphs();
  int64_t pen = int64_t(x) * 64;
  for (size_t i = 0; i < utf8.size();) {
    // One column per code point, not per byte, taken before the advance. With x = 10 the pen
    // starts at 640; an advance of 100 takes it to 740, and the next column is (740 + 32) >> 6 =
    // 12.
    columns.push_back(PenColumn(pen));
    pen += glyphs.Glyph(NextCodePoint(utf8, i), pixelSize).Advance64;
  }
  return columns;
}

void TDGCCanvas::TextOut(int32_t x, int32_t y, const std::string& utf8) {
  TDGCSurfaceOwner* owner = surface_.owner_;
  if (!owner) throw Exception("Canvas Failed: the surface belongs to no display");
  const int32_t pixelSize = PointsToPixels(Font.Size);
  if (pixelSize <= 0 || utf8.empty()) return;
  GlyphCache& glyphs = owner->Glyphs();
  const int32_t ascent = glyphs.Ascent(pixelSize);
  const int32_t baseline = y + ascent;

  if (Brush.Style == bsSolid) {
    int64_t width = 0;
    for (size_t i = 0; i < utf8.size();) width += glyphs.Glyph(NextCodePoint(utf8, i), pixelSize).Advance64;
    // The background goes down before the glyphs, or it would cover them. It ends at the rounded
    // pen after the last glyph and reaches a quarter of the pixel size, rounded up, below the
    // baseline: 12 points are 16 pixels, so 4 rows.
    FillRect(Rect(x, y, PenColumn(int64_t(x) * 64 + width), y + ascent + (pixelSize + 3) / 4));
  }

  const uint8_t ink = NearestIndex(Font.Color);
  const int32_t surfaceWidth = surface_.width_, surfaceHeight = surface_.height_;
  // Each glyph at its pen rounded to the pixel; the fraction is carried on.
  int64_t pen = int64_t(x) * 64;
  for (size_t i = 0; i < utf8.size();) {
    const InkGlyph& glyph = glyphs.Glyph(NextCodePoint(utf8, i), pixelSize);
    const int32_t gx = PenColumn(pen) + glyph.Left, gy = baseline - glyph.Top;
    // The pen moves on before any clipping, so a glyph that is partly or wholly outside still
    // takes its place in the line.
    pen += glyph.Advance64;
    // Rows above or below the surface are cut off: gy = -3 starts at glyph row 3. For a glyph
    // wholly outside, the range is empty and nothing is drawn.
    const int32_t rowFrom = std::max(0, -gy), rowTo = std::min(glyph.Height, surfaceHeight - gy);
    if (gx >= 0 && gx + glyph.Stride <= surfaceWidth) {
      // Wholly inside across its widened rows, which the compiler stores a
      // vector at a time. The bytes beyond the glyph's width are written back
      // as they were.
      for (int32_t row = rowFrom; row < rowTo; ++row) {
        InkRow(surface_.Row(gy + row) + gx, glyph.Ink.data() + size_t(row) * size_t(glyph.Stride), glyph.Stride, ink);
      }
      continue;
    }
    // Near an edge only the glyph's own width counts, column by column. On a surface 100 wide, a
    // glyph at 90 with stride 16 and width 8 comes here, as 106 is past the edge, yet all 8
    // columns are drawn.
    const int32_t colFrom = std::max(0, -gx), colTo = std::min(glyph.Width, surfaceWidth - gx);
    for (int32_t row = rowFrom; row < rowTo; ++row) {
      const uint8_t* mask = glyph.Ink.data() + size_t(row) * size_t(glyph.Stride);
      uint8_t* target = surface_.Row(gy + row) + gx;
      for (int32_t col = colFrom; col < colTo; ++col) target[col] = mask[col] ? ink : target[col];
    }
  }
}

// Clears only the surface's held mark; the font, brush and remembered colours stay as they are.
void TDGCCanvas::Release() { surface_.canvasHeld_ = false; }
