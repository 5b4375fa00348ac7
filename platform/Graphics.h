// The class library's canvas and bitmap over 32-bit pixel buffers of our own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Rtl.h"

// Rows top to bottom, each pixel 0x00RRGGBB (the layout of X11 and of
// top-down 32-bit device-independent bitmaps). It may hold the pixels of only
// a part of its area (Kept), as a window far larger than its screen keeps
// those the screen shows: drawing elsewhere changes nothing.
struct PixelBuffer {
  int32_t Width = 0;
  int32_t Height = 0;
  TRect Kept;                    // within the area; all of it unless SetSize was told less
  std::vector<uint32_t> Pixels;  // the kept part's, row after row

  void SetSize(int32_t width, int32_t height) { SetSize(width, height, Rect(0, 0, width, height)); }
  // New pixels are black; kept is cut to the area.
  void SetSize(int32_t width, int32_t height, const TRect& kept);
  bool Contains(int32_t x, int32_t y) const {
    return x >= Kept.Left && y >= Kept.Top && x < Kept.Right && y < Kept.Bottom;
  }
  uint32_t& At(int32_t x, int32_t y) { return Pixels[Index(x, y)]; }
  uint32_t At(int32_t x, int32_t y) const { return Pixels[Index(x, y)]; }

 private:
  size_t Index(int32_t x, int32_t y) const {
    return size_t(y - Kept.Top) * size_t(Kept.Width()) + size_t(x - Kept.Left);
  }
};

constexpr uint32_t PixelOf(TColor color) {
  return uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 | GetBValue(color);
}
constexpr TColor ColorOfPixel(uint32_t pixel) { return RGB(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)); }

// One pixel wide and solid: the only pen the program draws with.
struct TPen {
  TColor Color = clBlack;
};

// Solid only; named apart from the display canvas's brush.
struct TSolidBrush {
  TColor Color = clWhite;
};

// Draws on a pixel buffer it does not own. Everything is clipped to the buffer.
// A backend that shows the buffer in a window learns of each drawn area
// through OnChange.
class TCanvas {
 public:
  explicit TCanvas(PixelBuffer& pixels) : pixels_(pixels) {}
  virtual ~TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TSolidBrush Brush;
  std::function<void(const TRect&)> OnChange;

  int32_t Width() const { return pixels_.Width; }
  int32_t Height() const { return pixels_.Height; }
  // The part whose pixels it holds (PixelBuffer::Kept).
  const TRect& Kept() const { return pixels_.Kept; }
  TColor Pixel(int32_t x, int32_t y) const;

  void MoveTo(int32_t x, int32_t y);
  // A line from the pen position to (x, y) without the end point itself;
  // the pen position moves to (x, y).
  void LineTo(int32_t x, int32_t y);
  // Fills with the brush; an empty or inverted rectangle fills nothing.
  void FillRect(const TRect& rect);
  // Copies source's sourceRect into dest, stretched to its size (nearest
  // pixel). Source pixels outside the source buffer leave dest unchanged.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

 private:
  void Changed(const TRect& area);

  PixelBuffer& pixels_;
  TPoint penPos_;
};

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int32_t width, int32_t height) { SetSize(width, height); }
  // Holding only the pixels of kept.
  TBitmap(int32_t width, int32_t height, const TRect& kept) { pixels_.SetSize(width, height, kept); }
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // New pixels are black.
  void SetSize(int32_t width, int32_t height) { pixels_.SetSize(width, height); }
  int32_t Width() const { return pixels_.Width; }
  int32_t Height() const { return pixels_.Height; }
  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }
  PixelBuffer& Pixels() { return pixels_; }

 private:
  PixelBuffer pixels_;
  TCanvas canvas_{pixels_};
};
