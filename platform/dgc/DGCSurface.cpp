/*
 * Keeps a rectangle of palette indices in memory and fills it, copies between such rectangles, or
 * gives out direct access to it. EraseRect, Draw and DrawRect first ask RequireUsable, then check
 * or clip their rectangles; both copies end in CopyBlock, which chooses a row loop by colour key
 * and overlap. The canvas, a lock and a blit exclude one another through flags on the surface, so
 * a lock has to be ended with Unlock, and the canvas released, before the next blit.
 */
#include "platform/dgc/DGCSurface.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t MaxSide = 16384;

// Right and Bottom are exclusive: on a surface 640 wide, Right may be 640 but not 641.
bool Inside(const TRect& r, int32_t width, int32_t height) {
  return !r.IsEmpty() && r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= height;
}

}  // namespace

// A width of 637 gives (637 + 3) / 4 * 4 = 640 bytes per row. A pitch passed in is used unrounded,
// but must not be less than the width.
TDGCSurface::TDGCSurface(TDGCSurfaceOwner* owner, int32_t width, int32_t height, int32_t pitch)
    : owner_(owner), width_(width), height_(height), pitch_(pitch == 0 ? (width + 3) / 4 * 4 : pitch) {
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || pitch_ < width_) {
    throw Exception("Invalid surface size (" + std::to_string(width) + ", " + std::to_string(height) + ")");
  }
  // Index 0 is also the colour key, so a new surface draws nothing when copied with transparent.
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
  // As masks, not a choice: a choice becomes a store per pixel in WebAssembly.
  for (int32_t x = 0; x < width; ++x) {
    // A key pixel gives 1, negated to 0xFF, which keeps the destination byte; other pixels give 0
    // and let the source byte through.
    const auto keep = uint8_t(-uint8_t(s[x] == key));
    d[x] = uint8_t((s[x] & ~keep) | (d[x] & keep));
  }
}

// Copies a width x height block row by row in an order that reads every source
// pixel before it is overwritten, so overlapping copies act as a block move.
void CopyBlock(uint8_t* dst, const uint8_t* src, int32_t dstPitch, int32_t srcPitch, int32_t width, int32_t height,
               bool keyed, uint8_t key) {
  // When rows move down within one surface, the lowest must go first, or a source row would be
  // overwritten before its turn. Between separate surfaces either order works.
  const bool bottomUp = dst > src;
  for (int32_t k = 0; k < height; ++k) {
    const int32_t row = bottomUp ? height - 1 - k : k;
    uint8_t* d = dst + ptrdiff_t(row) * dstPitch;
    const uint8_t* s = src + ptrdiff_t(row) * srcPitch;
    if (!keyed) {
      std::memmove(d, s, size_t(width));
    } else if (d + width <= s || s + width <= d) {
      // KeyedRow's __restrict holds only for rows that share no byte, hence the test above.
      KeyedRow(d, s, width, key);
    } else if (d > s) {
      // Moving right by one, d[x] is s[x + 1]; going from the right, that pixel has been read
      // already.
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
  // Summed in 64 bits, so a far-off x or y cannot overflow before the cut.
  const int64_t right = std::min<int64_t>(int64_t(x) + source->width_, width_);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + source->height_, height_);
  if (left >= right || top >= bottom) return;
  // With x = -10, left is 0 and copying starts at source column 10.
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
  // One lock covers the whole surface, even when area is only a part of it.
  if (lost_ || lockRefused_ || locked_ || !Inside(area, width_, height_)) return false;
  locked_ = true;
  // Bits starts at the area's corner, but the pitch stays that of the full surface.
  locked.Bits = Row(area.Top) + area.Left;
  locked.Pitch = pitch_;
  return true;
}

void TDGCSurface::Unlock() { locked_ = false; }

TDGCCanvas* TDGCSurface::Canvas() {
  if (locked_) throw Exception("GetDC Failed: the surface is locked");
  if (!canvas_) canvas_.reset(new TDGCCanvas(*this));
  // Set on every call, also when the canvas exists already: from here blits and Lock raise until
  // the canvas lets go.
  canvasHeld_ = true;
  return canvas_.get();
}
