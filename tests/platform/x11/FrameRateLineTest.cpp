#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/x11/FrameRateLine.h"

namespace {

using x11::FrameRateLine;
using x11::FrameRateText;

constexpr int64_t Second = 1000000000;

TEST(FrameRateText, GivesTheFramesPerSecondAndTheShareOfTimeNotIdle) {
  struct Case {
    int32_t frames;
    double seconds, idle;
    const char* text;
  };
  for (const Case& c : {Case{60, 1.0, 0.9, "FPS: 60.0\nLoad: 10.0%"}, Case{30, 2.0, 0.0, "FPS: 15.0\nLoad: 100.0%"},
                        Case{59, 1.002, 0.5010, "FPS: 58.9\nLoad: 50.0%"},
                        // A clock that steps between the samples gives no more than all of the time idle.
                        Case{1, 1.0, 1.5, "FPS: 1.0\nLoad: 0.0%"}, Case{0, 0.0, 0.0, "FPS: 0.0\nLoad: 0.0%"}}) {
    EXPECT_EQ(FrameRateText(c.frames, c.seconds, c.idle), c.text) << c.frames << " in " << c.seconds;
  }
}

// Every character a solid block of 2 x 3 pixels standing on the baseline, 3 pixels apart.
class BlockGlyphs : public GlyphSource {
 public:
  int32_t Ascent(int32_t) override { return 10; }
  GlyphMask Render(char32_t, int32_t) override { return GlyphMask{0, 3, 2, 3, 3 * 64, std::vector<uint8_t>(6, 1)}; }
};

// A picture of one colour, a row longer than its width as an image's may be.
struct Picture {
  static constexpr int32_t Width = 200, Height = 80, Stride = 208;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(Stride) * Height, Grey);
  static constexpr uint32_t Grey = 0xFF808080u;

  void DrawWith(FrameRateLine& line) { line.Draw(pixels.data(), Stride * 4, Width, Height, PixelLayout{}); }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * Stride + size_t(x)]; }
};

FrameRateLine ShownFor(BlockGlyphs& glyphs, int32_t frames, int64_t duration, int64_t idlePerFrame) {
  FrameRateLine line(glyphs);
  line.FrameShown(0, 0);
  for (int32_t i = 1; i <= frames; ++i) line.FrameShown(duration * i / frames, idlePerFrame);
  return line;
}

TEST(FrameRateLine, IsRenewedOnceASecondHasPassed) {
  BlockGlyphs glyphs;
  EXPECT_EQ(ShownFor(glyphs, 59, Second - 1, 0).Text(), "");
  EXPECT_EQ(ShownFor(glyphs, 60, Second, Second / 120).Text(), "FPS: 60.0\nLoad: 50.0%");

  // The next second counts afresh.
  FrameRateLine line = ShownFor(glyphs, 60, Second, 0);
  for (int32_t i = 1; i <= 30; ++i) line.FrameShown(Second + Second * i / 30, Second / 30);
  EXPECT_EQ(line.Text(), "FPS: 30.0\nLoad: 0.0%");
}

TEST(FrameRateLine, DrawsNothingUntilItHasARate) {
  BlockGlyphs glyphs;
  FrameRateLine line(glyphs);
  Picture picture;
  picture.DrawWith(line);
  EXPECT_EQ(picture.pixels, Picture().pixels);
}

// White letters on a black box in the lower left, as wide as the longer line
// and two lines high with their margins; the rest of the picture as it was.
TEST(FrameRateLine, DrawsWhiteOnABlackBoxInTheLowerLeft) {
  BlockGlyphs glyphs;
  FrameRateLine line = ShownFor(glyphs, 60, Second, Second / 60);
  ASSERT_EQ(line.Text(), "FPS: 60.0\nLoad: 0.0%");  // 9 and 10 characters
  Picture picture;
  picture.DrawWith(line);

  const int32_t boxWidth = 10 * 3 + 2 * 4, boxHeight = 2 * 19 + 2 * 4;
  const int32_t top = Picture::Height - boxHeight;
  int32_t white = 0;
  for (int32_t y = 0; y < Picture::Height; ++y) {
    for (int32_t x = 0; x < Picture::Width; ++x) {
      const uint32_t pixel = picture.At(x, y);
      if (x >= boxWidth || y < top) {
        ASSERT_EQ(pixel, Picture::Grey) << x << ',' << y;
      } else {
        ASSERT_TRUE(pixel == 0xFF000000u || pixel == 0xFFFFFFFFu) << x << ',' << y;
        white += pixel == 0xFFFFFFFFu;
      }
    }
  }
  // Every character's block, blanks included (the blocks stand for any glyph).
  EXPECT_EQ(white, (9 + 10) * 6);
  // The first letter at the margin, on the first line's baseline.
  const int32_t baseline = top + 4 + 10;
  EXPECT_EQ(picture.At(4, baseline - 3), 0xFFFFFFFFu);
  EXPECT_EQ(picture.At(5, baseline - 1), 0xFFFFFFFFu);
  EXPECT_EQ(picture.At(4, baseline), 0xFF000000u);
  EXPECT_EQ(picture.At(3, baseline - 3), 0xFF000000u);
  EXPECT_EQ(picture.At(4, baseline + 19 - 3), 0xFFFFFFFFu);
}

// In two-byte pixels the same box and letters, in the format's own black and
// white, and the rows at their pitch.
TEST(FrameRateLine, DrawsTheSameInTwoBytePixels) {
  BlockGlyphs glyphs;
  FrameRateLine line = ShownFor(glyphs, 60, Second, Second / 60);
  Picture wide;
  wide.DrawWith(line);
  constexpr uint16_t grey = 0x4208u;
  for (const auto& [format, white] : {std::pair{PixelFormat{0xF800u, 0x7E0u, 0x1Fu, 2}, uint16_t(0xFFFFu)},
                                      std::pair{PixelFormat{0x7C00u, 0x3E0u, 0x1Fu, 2}, uint16_t(0x7FFFu)}}) {
    std::vector<uint16_t> narrow(size_t(Picture::Stride) * Picture::Height, grey);
    line.Draw(narrow.data(), Picture::Stride * 2, Picture::Width, Picture::Height, format);
    for (int32_t y = 0; y < Picture::Height; ++y) {
      for (int32_t x = 0; x < Picture::Stride; ++x) {
        const uint32_t expected = wide.At(x, y);
        const uint16_t pixel = narrow[size_t(y) * Picture::Stride + size_t(x)];
        ASSERT_EQ(pixel, expected == 0xFFFFFFFFu   ? white
                         : expected == 0xFF000000u ? 0
                                                   : grey)
            << x << ',' << y << " white " << white;
      }
    }
  }
}

TEST(FrameRateLine, KeepsWithinAPictureSmallerThanItsBox) {
  BlockGlyphs glyphs;
  FrameRateLine line = ShownFor(glyphs, 60, Second, 0);
  std::vector<uint32_t> pixels(12 * 5 + 1, 0x12345678u);
  line.Draw(pixels.data(), 12 * 4, 12, 5, PixelLayout{});
  for (size_t i = 0; i < 60; ++i) EXPECT_TRUE(pixels[i] == 0xFF000000u || pixels[i] == 0xFFFFFFFFu) << i;
  EXPECT_EQ(pixels.back(), 0x12345678u);
}

}  // namespace
