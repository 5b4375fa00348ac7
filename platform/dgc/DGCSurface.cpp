#include "platform/dgc/DGCSurface.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/TextEncoding.h"
#include "platform/dgc/DGCPalette.h"
#include "platform/dgc/GlyphCache.h"

namespace {

constexpr int32_t MaxSide = 16384;

bool Inside(const TRect& r, int32_t width, int32_t height) {
  return !r.IsEmpty() && r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= height;
}

// Points at 96 dpi to pixels, rounded as the window system's MulDiv does.
int32_t PointsToPixels(int32_t points) { return (points * 96 + 36) / 72; }

}  // namespace

// ---- TDGCSurface ----------------------------------------------------------

TDGCSurface::TDGCSurface(TDGCSurfaceOwner* owner, int32_t width, int32_t height, int32_t pitch)
    : owner_(owner), width_(width), height_(height), pitch_(pitch == 0 ? (width + 3) / 4 * 4 : pitch) {
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || pitch_ < width_) {
    throw Exception("Invalid surface size (" + std::to_string(width) + ", " + std::to_string(height) + ")");
  }
  pixels_.assign(size_t(pitch_) * size_t(height_), 0);
}

TDGCSurface::~TDGCSurface() = default;

void TDGCSurface::RequireUsable(const char* failure) const {
  if (canvasHeld_) throw Exception(std::string(failure) + ": the canvas still holds the device context");
  if (locked_) throw Exception(std::string(failure) + ": the surface is locked");
  if (lost_) throw Exception(failure);
}

void TDGCSurface::EraseRect(const TRect& rect, uint8_t color) {
  RequireUsable("Erase (Blt) Failed");
  if (!Inside(rect, width_, height_)) throw Exception("Erase (Blt) Failed");
  for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
    std::memset(Row(y) + rect.Left, color, size_t(rect.Width()));
  }
}

namespace {

// Rows that do not overlap: written without branches so the compiler can
// vectorise it, since every sprite of a frame goes through here.
void KeyedRow(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t width, uint8_t key) {
  for (int32_t x = 0; x < width; ++x) d[x] = s[x] != key ? s[x] : d[x];
}

// Copies a width x height block row by row in an order that reads every source
// pixel before it is overwritten, so overlapping copies act as a block move.
void CopyBlock(uint8_t* dst, const uint8_t* src, int32_t dstPitch, int32_t srcPitch, int32_t width, int32_t height,
               bool keyed, uint8_t key) {
  const bool bottomUp = dst > src;
  for (int32_t k = 0; k < height; ++k) {
    const int32_t row = bottomUp ? height - 1 - k : k;
    uint8_t* d = dst + ptrdiff_t(row) * dstPitch;
    const uint8_t* s = src + ptrdiff_t(row) * srcPitch;
    if (!keyed) {
      std::memmove(d, s, size_t(width));
    } else if (d + width <= s || s + width <= d) {
      KeyedRow(d, s, width, key);
    } else if (d > s) {
      for (int32_t x = width - 1; x >= 0; --x)
        if (s[x] != key) d[x] = s[x];
    } else {
      for (int32_t x = 0; x < width; ++x)
        if (s[x] != key) d[x] = s[x];
    }
  }
}

}  // namespace

void TDGCSurface::Draw(int32_t x, int32_t y, TDGCSurface* source, bool transparent) {
  RequireUsable("Draw (Blt) Failed");
  source->RequireUsable("Draw (Blt) Failed");
  const int32_t left = std::max(x, 0);
  const int32_t top = std::max(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + source->width_, width_);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + source->height_, height_);
  if (left >= right || top >= bottom) return;
  CopyBlock(Row(top) + left, source->Row(top - y) + (left - x), pitch_, source->pitch_, int32_t(right - left),
            int32_t(bottom - top), transparent, source->ColorKey());
}

void TDGCSurface::DrawRect(int32_t x, int32_t y, TDGCSurface* source, const TRect& sourceRect, bool transparent) {
  RequireUsable("Draw (BltFast) Failed");
  source->RequireUsable("Draw (BltFast) Failed");
  const TRect target = Rect(x, y, x + sourceRect.Width(), y + sourceRect.Height());
  if (!Inside(sourceRect, source->width_, source->height_) || !Inside(target, width_, height_)) {
    throw Exception("Draw (BltFast) Failed");
  }
  CopyBlock(Row(y) + x, source->Row(sourceRect.Top) + sourceRect.Left, pitch_, source->pitch_, sourceRect.Width(),
            sourceRect.Height(), transparent, source->ColorKey());
}

bool TDGCSurface::Lock(const TRect& area, TLockedPixels& locked) {
  if (canvasHeld_) throw Exception("Lock Failed: the canvas still holds the device context");
  if (lost_ || lockRefused_ || locked_ || !Inside(area, width_, height_)) return false;
  locked_ = true;
  locked.Bits = Row(area.Top) + area.Left;
  locked.Pitch = pitch_;
  return true;
}

void TDGCSurface::Unlock() { locked_ = false; }

TDGCCanvas* TDGCSurface::Canvas() {
  if (locked_) throw Exception("GetDC Failed: the surface is locked");
  if (!canvas_) canvas_.reset(new TDGCCanvas(*this));
  canvasHeld_ = true;
  return canvas_.get();
}

// ---- TDGCCanvas -----------------------------------------------------------

uint8_t TDGCCanvas::NearestIndex(TColor color) {
  TDGCSurfaceOwner* owner = surface_.owner_;
  if (!owner) throw Exception("Canvas Failed: the surface belongs to no display");
  const TDGCPalette& hardware = *owner->Palette();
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
  const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int32_t right = std::min(rect.Right, surface_.width_), bottom = std::min(rect.Bottom, surface_.height_);
  if (left >= right || top >= bottom) return;
  const uint8_t index = NearestIndex(Brush.Color);
  for (int32_t y = top; y < bottom; ++y) std::memset(surface_.Row(y) + left, index, size_t(right - left));
}

namespace {
// A mask of 0xFF and 0x00 selects, without branches, the ink or what was there.
void InkRow(uint8_t* __restrict target, const uint8_t* __restrict mask, int32_t width, uint8_t ink) {
  for (int32_t col = 0; col < width; ++col) target[col] = uint8_t((target[col] & ~mask[col]) | (ink & mask[col]));
}

// The pen in 64ths of a pixel; a glyph stands at the pixel nearest to it.
int32_t PenColumn(int64_t pen64) { return int32_t((pen64 + 32) >> 6); }
}  // namespace

int64_t TDGCCanvas::TextAdvance(const std::string& utf8) {
  TDGCSurfaceOwner* owner = surface_.owner_;
  if (!owner) throw Exception("Canvas Failed: the surface belongs to no display");
  const int32_t pixelSize = PointsToPixels(Font.Size);
  if (pixelSize <= 0) return 0;
  GlyphCache& glyphs = owner->Glyphs();
  int64_t advance = 0;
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
    FillRect(Rect(x, y, PenColumn(int64_t(x) * 64 + width), y + ascent + (pixelSize + 3) / 4));
  }

  const uint8_t ink = NearestIndex(Font.Color);
  const int32_t surfaceWidth = surface_.width_, surfaceHeight = surface_.height_;
  // Each glyph at its pen rounded to the pixel; the fraction is carried on.
  int64_t pen = int64_t(x) * 64;
  for (size_t i = 0; i < utf8.size();) {
    const InkGlyph& glyph = glyphs.Glyph(NextCodePoint(utf8, i), pixelSize);
    const int32_t gx = PenColumn(pen) + glyph.Left, gy = baseline - glyph.Top;
    pen += glyph.Advance64;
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
    const int32_t colFrom = std::max(0, -gx), colTo = std::min(glyph.Width, surfaceWidth - gx);
    for (int32_t row = rowFrom; row < rowTo; ++row) {
      const uint8_t* mask = glyph.Ink.data() + size_t(row) * size_t(glyph.Stride);
      uint8_t* target = surface_.Row(gy + row) + gx;
      for (int32_t col = colFrom; col < colTo; ++col) target[col] = mask[col] ? ink : target[col];
    }
  }
}

void TDGCCanvas::Release() { surface_.canvasHeld_ = false; }
