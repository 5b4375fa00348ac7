// The class library's canvas and bitmap over 32-bit pixel buffers of our own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Rtl.h"

// Rows top to bottom, each pixel 0x00RRGGBB (the layout of X11 and of
// top-down 32-bit device-independent bitmaps).
struct PixelBuffer {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;

  void SetSize(int32_t width, int32_t height);
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  uint32_t& At(int32_t x, int32_t y) { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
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
