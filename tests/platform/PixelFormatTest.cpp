/*
 * Checks the conversion between 0xRRGGBB colours and display pixels described by three channel
 * masks and a byte count. Single colours go through FromRgb and back through ToRgb, a sweep over
 * all 256 levels bounds the rounding error of narrow channels, and whole rows go through
 * ConvertFromRgb. The last test fixes which descriptions Supported accepts. The format constants
 * at the top are shared by all of these.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/PixelFormat.h"

namespace {

// The fields are the red, green and blue masks, then the bytes per pixel.
constexpr PixelFormat Rgb888{0xFF0000u, 0xFF00u, 0xFFu, 4};
constexpr PixelFormat Bgr888{0xFFu, 0xFF00u, 0xFF0000u, 4};
constexpr PixelFormat Rgb565{0xF800u, 0x7E0u, 0x1Fu, 2};
constexpr PixelFormat Rgb555{0x7C00u, 0x3E0u, 0x1Fu, 2};
constexpr PixelFormat Rgb101010{0x3FF00000u, 0xFFC00u, 0x3FFu, 4};

struct ColourCase {
  const char* name;
  PixelFormat format;
  uint32_t rgb;
  uint32_t pixel;
};

class PixelFormatColours : public testing::TestWithParam<ColourCase> {};

// Demands an exact return, so a row for a narrow format may only use colours that survive it, such
// as channels of 0 or 255. A level of 128 in five bits becomes 16 of 31 and comes back as 132, and
// would fail here.
TEST_P(PixelFormatColours, ToThePixelAndBack) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(c.format.FromRgb(c.rgb), c.pixel) << c.name;
  EXPECT_EQ(c.format.ToRgb(c.pixel), c.rgb) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Displays, PixelFormatColours,
                         testing::Values(ColourCase{"24-bit red", Rgb888, 0xFF0000u, 0xFF0000u},
                                         ColourCase{"24-bit as it is", Rgb888, 0x12AB7Fu, 0x12AB7Fu},
                                         ColourCase{"24-bit, blue first", Bgr888, 0x12AB7Fu, 0x7FAB12u},
                                         ColourCase{"16-bit white", Rgb565, 0xFFFFFFu, 0xFFFFu},
                                         ColourCase{"16-bit red", Rgb565, 0xFF0000u, 0xF800u},
                                         ColourCase{"16-bit green", Rgb565, 0x00FF00u, 0x07E0u},
                                         ColourCase{"16-bit black", Rgb565, 0x000000u, 0x0000u},
                                         ColourCase{"15-bit white", Rgb555, 0xFFFFFFu, 0x7FFFu},
                                         ColourCase{"15-bit blue", Rgb555, 0x0000FFu, 0x001Fu},
                                         ColourCase{"30-bit white", Rgb101010, 0xFFFFFFu, 0x3FFFFFFFu},
                                         ColourCase{"30-bit red", Rgb101010, 0xFF0000u, 0x3FF00000u},
                                         // 0x80 of 255 is 514 of 1023, and back.
                                         ColourCase{"30-bit grey", Rgb101010, 0x808080u,
                                                    514u << 20 | 514u << 10 | 514u}));

// Narrow channels keep what they can: each value comes back as the nearest
// the channel holds, within half a step of it (255 / 31 for five bits); channels
// of eight bits or more give every value back as it was.
TEST(PixelFormat, NarrowChannelsRoundToTheNearestStep) {
  for (const PixelFormat& format : {Rgb565, Rgb555, Rgb888, Rgb101010}) {
    // Pairs each mask with the place of its channel in 0xRRGGBB, which is where ToRgb puts it
    // whatever the pixel's own layout.
    const std::pair<uint32_t, int> channels[] = {{format.RedMask, 16}, {format.GreenMask, 8}, {format.BlueMask, 0}};
    for (uint32_t value = 0; value < 256; ++value) {
      // Grey puts the same level in all three channels, so one conversion tests each width the
      // format has.
      const uint32_t back = format.ToRgb(format.FromRgb(value << 16 | value << 8 | value));
      for (const auto& [mask, shift] : channels) {
        // Shifting the mask down to bit 0 gives the channel's highest level: 0xF800 >> 11 is 31,
        // and 0x7E0 >> 5 is 63.
        const int largest = int(mask >> std::countr_zero(mask));
        // Half a step is 255 / (2 * largest), and adding largest to the numerator rounds it to the
        // nearest whole number: 286 / 62 gives 4 for five bits, 318 / 126 gives 2 for six.
        const int tolerance = largest >= 255 ? 0 : (255 + largest) / (2 * largest);
        EXPECT_LE(std::abs(int(back >> shift & 0xFF) - int(value)), tolerance)
            << "value " << value << " in a channel of mask " << std::hex << mask;
      }
    }
  }
}

// Comparing whole integers instead of bytes keeps the expectation the same on either byte order.
// The count passed is in pixels, and the output element is as wide as the format's pixel, two
// bytes and then four.
TEST(PixelFormat, RowsInTheMachinesByteOrder) {
  const std::vector<uint32_t> rgb{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
  std::vector<uint16_t> narrow(4);
  ConvertFromRgb(rgb.data(), rgb.size(), Rgb565, narrow.data());
  EXPECT_EQ(narrow, (std::vector<uint16_t>{0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu}));
  std::vector<uint32_t> wide(4);
  ConvertFromRgb(rgb.data(), rgb.size(), Rgb101010, wide.data());
  EXPECT_EQ(wide, (std::vector<uint32_t>{0x3FF00000u, 0xFFC00u, 0x3FFu, 0x3FFFFFFFu}));
}

// Each refused format breaks one rule alone. The masks of the three-byte one would fit in its 24
// bits, so the size itself is refused; with two bytes, red at bits 16 to 23 lies outside the
// pixel. The split red, 0xF0F000, overlaps no other channel, but the gap at bits 16 to 19 means
// one shift and one highest level cannot describe it.
TEST(PixelFormat, OnlyTwoOrFourBytesWithMasksInside) {
  EXPECT_TRUE(Rgb565.Supported());
  EXPECT_TRUE(Rgb555.Supported());
  EXPECT_TRUE(Rgb888.Supported());
  EXPECT_TRUE(Rgb101010.Supported());
  EXPECT_FALSE((PixelFormat{0xFF0000u, 0xFF00u, 0xFFu, 3}.Supported())) << "three bytes";
  EXPECT_FALSE((PixelFormat{0xFF0000u, 0xFF00u, 0xFFu, 2}.Supported())) << "red beyond two bytes";
  EXPECT_FALSE((PixelFormat{0, 0xFF00u, 0xFFu, 4}.Supported())) << "no red";
  EXPECT_FALSE((PixelFormat{0xF0F000u, 0xF00u, 0xFFu, 4}.Supported())) << "red in two parts";
}

}  // namespace
