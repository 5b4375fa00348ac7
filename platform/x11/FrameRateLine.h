// -fps over the hack's picture, as the stock hacks show it: the frames shown
// each second and the load (the share of the time not spent waiting for the
// next step), renewed once a second and drawn in the picture's lower left with
// the glyphs the program passes in, so that no font is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/GlyphSource.h"
#include "platform/PageImage.h"

namespace x11 {

class FrameRateLine {
 public:
  explicit FrameRateLine(GlyphSource& glyphs);

  // A frame shown at now, after waiting idle for the step (steady-clock nanoseconds).
  void FrameShown(int64_t now, int64_t idle);
  // Its lines, such as "FPS: 60.0\nLoad: 12.5%"; empty until the first second is over.
  const std::string& Text() const { return text_; }
  // The text, white on a black box, over 32-bit pixels (pitch in bytes).
  void Draw(uint32_t* pixels, size_t pitch, int32_t width, int32_t height, const PixelLayout& layout);
  // The same over two-byte pixels of that format.
  void Draw(uint16_t* pixels, size_t pitch, int32_t width, int32_t height, const PixelFormat& format);
  // The box's size, which Draw puts in the lower left; 0 x 0 without text.
  void BoxSize(int32_t& width, int32_t& height);

 private:
  const GlyphMask& Glyph(char character);
  template <typename Pixel>
  void DrawIn(Pixel* pixels, size_t pitch, int32_t width, int32_t height, Pixel black, Pixel white);

  GlyphSource& glyphs_;
  std::map<char, GlyphMask> masks_;
  int64_t since_ = -1;
  int64_t idle_ = 0;
  int32_t frames_ = 0;
  std::string text_;
};

// The lines for frames shown over seconds, idle seconds of them.
std::string FrameRateText(int32_t frames, double seconds, double idleSeconds);

}  // namespace x11
