/*
 * Draws lines, filled rectangles and stretched copies into a buffer that stores only the Kept part
 * of its Width by Height area. Coordinates refer to the full area, and whatever falls outside Kept
 * is skipped. Each drawing method writes its pixels first, then passes its unclipped bounds to
 * Changed, which reports the kept part to OnChange.
 */
#include "platform/Graphics.h"

#include <algorithm>
#include <cstdlib>

void PixelBuffer::SetSize(int32_t width, int32_t height, const TRect& kept) {
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  Kept = Rect(std::clamp(kept.Left, 0, Width), std::clamp(kept.Top, 0, Height), 0, 0);
  // Clamped from Kept.Left, so the width is never negative: at Width 640, a kept span of 700 to
  // 800 becomes 640 to 640, empty.
  Kept.Right = std::clamp(kept.Right, Kept.Left, Width);
  Kept.Bottom = std::clamp(kept.Bottom, Kept.Top, Height);
  Pixels.assign(size_t(Kept.Width()) * size_t(Kept.Height()), 0);
}

TColor TCanvas::Pixel(int32_t x, int32_t y) const {
  return pixels_.Contains(x, y) ? ColorOfPixel(pixels_.At(x, y)) : clBlack;
}

void TCanvas::Changed(const TRect& area) {
  const TRect& kept = Kept();
  const TRect clipped{std::max(area.Left, kept.Left), std::max(area.Top, kept.Top), std::min(area.Right, kept.Right),
                      std::min(area.Bottom, kept.Bottom)};
  if (OnChange && !clipped.IsEmpty()) OnChange(clipped);
}

void TCanvas::MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  const uint32_t pixel = PixelOf(Pen.Color);
  // Bresenham, stopping one pixel short of the end point.
  const int32_t dx = std::abs(x - from.X), dy = -std::abs(y - from.Y);
  const int32_t sx = from.X < x ? 1 : -1, sy = from.Y < y ? 1 : -1;
  int32_t error = dx + dy;
  int32_t px = from.X, py = from.Y;
  // From (0,0) to (3,1) error starts at 2 and the loop draws (0,0), (1,0) and (2,1). Equal ends
  // draw nothing.
  while (px != x || py != y) {
    if (pixels_.Contains(px, py)) pixels_.At(px, py) = pixel;
    const int32_t doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      px += sx;
    }
    if (doubled <= dx) {
      error += dx;
      py += sy;
    }
  }
  // Right and Bottom are exclusive, hence the + 1.
  Changed({std::min(from.X, x), std::min(from.Y, y), std::max(from.X, x) + 1, std::max(from.Y, y) + 1});
}

void TCanvas::FillRect(const TRect& rect) {
  const uint32_t pixel = PixelOf(Brush.Color);
  const TRect& kept = Kept();
  const int32_t left = std::max(rect.Left, kept.Left), right = std::min(rect.Right, kept.Right);
  const int32_t top = std::max(rect.Top, kept.Top), bottom = std::min(rect.Bottom, kept.Bottom);
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) pixels_.At(x, y) = pixel;
  Changed(rect);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  // 64-bit, so that the scaling products below do not overflow.
  const int64_t dw = dest.Width(), dh = dest.Height();
  const int64_t sw = sourceRect.Width(), sh = sourceRect.Height();
  // A copy within one buffer reads from a snapshot of the source area.
  const PixelBuffer* from = &source.pixels_;
  PixelBuffer copy;
  if (from == &pixels_) {
    copy = pixels_;
    from = &copy;
  }
  const TRect& kept = Kept();
  const int32_t left = std::max(dest.Left, kept.Left), right = std::min(dest.Right, kept.Right);
  const int32_t top = std::max(dest.Top, kept.Top), bottom = std::min(dest.Bottom, kept.Bottom);
  for (int32_t y = top; y < bottom; ++y) {
    // Measured from dest.Top, not the clipped top, so clipping does not shift the picture. Two
    // rows stretched to four read rows 0, 0, 1, 1.
    const int32_t sy = sourceRect.Top + int32_t((y - dest.Top) * sh / dh);
    for (int32_t x = left; x < right; ++x) {
      const int32_t sx = sourceRect.Left + int32_t((x - dest.Left) * sw / dw);
      // Where the source has no pixel, the destination keeps its own.
      if (from->Contains(sx, sy)) pixels_.At(x, y) = from->At(sx, sy);
    }
  }
  Changed(dest);
}
