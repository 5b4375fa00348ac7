// The class library's canvas on a display surface: text from the display's
// glyphs and filled rectangles, in the palette colour nearest to the one asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rtl.h"

class TDGCSurface;

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

struct TFont {
  int32_t Size = 8;  // points at 96 dpi
  TColor Color = clBlack;
};

// Using it holds the surface's device context; Release gives it back. While
// it is held the surface refuses to be drawn on, locked or flipped, so a
// forgotten Release fails loudly.
class TDGCCanvas {
 public:
  TBrush Brush;
  TFont Font;

  // Text with its top-left corner at (x, y), clipped to the surface. With a
  // solid brush the text's cell is filled first.
  void TextOut(int32_t x, int32_t y, const std::string& utf8);
  // How far the pen moves over the text, in 64ths of a pixel.
  int64_t TextAdvance(const std::string& utf8);
  // The pixel column at which each character of a text drawn at x has its pen.
  std::vector<int32_t> PenColumns(int32_t x, const std::string& utf8);
  // Fills the rectangle, clipped to the surface, with the brush colour.
  void FillRect(const TRect& rect);
  void Release();

 private:
  friend class TDGCSurface;
  explicit TDGCCanvas(TDGCSurface& surface) : surface_(surface) {}
  uint8_t NearestIndex(TColor color);
  TDGCSurface& surface_;

  // The few colours a frame's text uses, matched once per palette change.
  struct MatchedColor {
    TColor Color;
    uint8_t Index;
  };
  std::array<MatchedColor, 8> matched_{};
  size_t matchedCount_ = 0;
  size_t nextMatchedSlot_ = 0;
  uint64_t matchedGeneration_ = 0;
};

// Gives a canvas back when the drawing that took it ends, on every way out:
// a canvas left held would make every later frame fail.
class TDGCCanvasRelease {
 public:
  explicit TDGCCanvasRelease(TDGCCanvas* canvas) : canvas_(canvas) {}
  ~TDGCCanvasRelease() { canvas_->Release(); }
  TDGCCanvasRelease(const TDGCCanvasRelease&) = delete;
  TDGCCanvasRelease& operator=(const TDGCCanvasRelease&) = delete;

 private:
  TDGCCanvas* canvas_;
};
