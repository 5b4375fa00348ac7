/*
 * Counts shown frames and idle time over periods of at least a second, turns them into two lines
 * of text and paints those into the picture's lower left corner. FrameShown gathers the counts and
 * renews text_; BoxSize and both Draw overloads work from that text, so nothing is painted until
 * the first period is over. Measuring and painting share the glyph cache masks_.
 */
#include "platform/x11/FrameRateLine.h"

#include <algorithm>
#include <cstdio>

namespace x11 {

namespace {

constexpr int64_t Second = 1000000000;
// The middle size of the built-in glyphs: legible on a screen, small on the picture.
constexpr int32_t PixelSize = 16;
constexpr int32_t LineHeight = PixelSize + 3;
constexpr int32_t Margin = 4;

}  // namespace

std::string FrameRateText(int32_t frames, double seconds, double idleSeconds) {
  // 60 frames in 1 s with 0.875 s idle give "FPS: 60.0" and "Load: 12.5%"; the clamp keeps idle
  // time longer than the period from giving a negative load.
  const double load = seconds > 0 ? std::clamp(1.0 - idleSeconds / seconds, 0.0, 1.0) : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "FPS: %.1f\nLoad: %.1f%%", seconds > 0 ? frames / seconds : 0.0, load * 100);
  return text;
}

FrameRateLine::FrameRateLine(GlyphSource& glyphs) : glyphs_(glyphs) {}

void FrameRateLine::FrameShown(int64_t now, int64_t idle) {
  // The first frame only starts the clock: its idle time lies before the period and is dropped.
  if (since_ < 0) {
    since_ = now;
    return;
  }
  ++frames_;
  idle_ += idle;
  if (now - since_ < Second) return;
  text_ = FrameRateText(frames_, double(now - since_) / Second, double(idle_) / Second);
  since_ = now;
  frames_ = 0;
  idle_ = 0;
}

const GlyphMask& FrameRateLine::Glyph(char character) {
  auto found = masks_.find(character);
  // Each character is rendered once; map nodes stay put, so references handed out earlier survive
  // later insertions.
  if (found == masks_.end()) found = masks_.emplace(character, glyphs_.Render(char32_t(character), PixelSize)).first;
  return found->second;
}

void FrameRateLine::BoxSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (text_.empty()) return;
  // As wide as the longest line.
  int32_t lines = 1, widest = 0, pen64 = 0;
  for (const char c : text_) {
    if (c == '\n') {
      ++lines;
      pen64 = 0;
    } else {
      pen64 += Glyph(c).Advance64;
      // Advances add up in 64ths of a pixel and are rounded up only here: 600 becomes 10 pixels,
      // not 9.
      widest = std::max(widest, (pen64 + 63) / 64);
    }
  }
  width = widest + 2 * Margin;
  height = lines * LineHeight + 2 * Margin;
}

template <typename Pixel>
void FrameRateLine::DrawIn(Pixel* pixels, size_t pitch, int32_t width, int32_t height, Pixel black, Pixel white) {
  if (text_.empty()) return;
  const auto put = [&](int32_t x, int32_t y, Pixel colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
      reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * pitch)[x] = colour;
    }
  };

  int32_t boxWidth = 0, boxHeight = 0;
  BoxSize(boxWidth, boxHeight);
  // Negative when the picture is lower than the box: the upper part is then cut off.
  const int32_t top = height - boxHeight;
  for (int32_t y = std::max(top, 0); y < height; ++y)
    for (int32_t x = 0; x < std::min(boxWidth, width); ++x) put(x, y, black);

  const int32_t ascent = glyphs_.Ascent(PixelSize);
  int32_t baseline = top + Margin + ascent;
  int32_t pen64 = Margin * 64;
  for (const char c : text_) {
    if (c == '\n') {
      baseline += LineHeight;
      pen64 = Margin * 64;
      continue;
    }
    const GlyphMask& glyph = Glyph(c);
    const int32_t left = (pen64 + 32) / 64 + glyph.Left;
    for (int32_t y = 0; y < glyph.Height; ++y)
      for (int32_t x = 0; x < glyph.Width; ++x)
        if (glyph.Bits[size_t(y * glyph.Width + x)]) put(left + x, baseline - glyph.Top + y, white);
    pen64 += glyph.Advance64;
  }
}

void FrameRateLine::Draw(uint32_t* pixels, size_t pitch, int32_t width, int32_t height, const PixelLayout& layout) {
  DrawIn(pixels, pitch, width, height, layout.Fill, ~uint32_t(0));
}

void FrameRateLine::Draw(uint16_t* pixels, size_t pitch, int32_t width, int32_t height, const PixelFormat& format) {
  DrawIn(pixels, pitch, width, height, uint16_t(format.FromRgb(0)), uint16_t(format.FromRgb(0xFFFFFF)));
}

}  // namespace x11
