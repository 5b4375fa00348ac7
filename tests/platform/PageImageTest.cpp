#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/PageImage.h"

namespace {

struct FitCase {
  int32_t areaWidth, areaHeight;
  PagePlacement expected;
};

class FitPageTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPageTest, LargestCentredPlacementWithTheAspectKept) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitPage(640, 480, c.areaWidth, c.areaHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Areas, FitPageTest,
                         testing::Values(FitCase{640, 480, {0, 0, 640, 480}},        // the page's own size
                                         FitCase{1280, 960, {0, 0, 1280, 960}},      // exactly twice
                                         FitCase{1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
                                         FitCase{1280, 1024, {0, 32, 1280, 960}},    // tall: bars above and below
                                         FitCase{152, 112, {1, 0, 149, 112}},        // a preview-sized window
                                         FitCase{0, 480, {0, 0, 0, 0}}));            // nothing to draw on

class PlacePageTest : public testing::TestWithParam<FitCase> {};

TEST_P(PlacePageTest, WholeMultiplesUnlessTheyLeaveThePageMuchSmaller) {
  const FitCase& c = GetParam();
  EXPECT_EQ(PlacePage(640, 480, c.areaWidth, c.areaHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlacePageTest,
                         testing::Values(FitCase{1920, 1080, {320, 60, 1280, 960}},    // twice, not 2.25 times
                                         FitCase{1280, 1024, {0, 32, 1280, 960}},      // twice is the fit
                                         FitCase{1920, 1200, {320, 120, 1280, 960}},   // twice: four fifths of 2.5
                                         FitCase{2560, 1440, {320, 0, 1920, 1440}},    // three times
                                         FitCase{3840, 2160, {640, 120, 2560, 1920}},  // four, not 4.5
                                         FitCase{800, 600, {80, 60, 640, 480}},        // once, not 1.25
                                         FitCase{1366, 768, {171, 0, 1024, 768}},      // once would be 5/8: fit
                                         FitCase{1280, 720, {160, 0, 960, 720}},       // once would be 2/3: fit
                                         FitCase{400, 300, {0, 0, 400, 300}},          // smaller than the page
                                         FitCase{0, 480, {0, 0, 0, 0}}));

TEST(ExpandPalette, OpaqueRedGreenBlue) {
  TPaletteEntries palette{};
  palette[7] = TPaletteEntry{0x12, 0x34, 0x56, 0x99};
  const PixelPalette colours = ExpandPalette(palette);
  EXPECT_EQ(colours[7], 0xFF123456u);  // the flags byte never reaches the screen
  EXPECT_EQ(colours[0], 0xFF000000u);
}

TEST(ExpandPalette, LayoutOfOtherMasks) {
  TPaletteEntries palette{};
  palette[7] = TPaletteEntry{0x12, 0x34, 0x56, 0x99};
  // Blue highest, red lowest, no alpha byte of the colours' own.
  EXPECT_EQ(ExpandPalette(palette, PixelLayout::FromMasks(0x000000FF, 0x0000FF00, 0x00FF0000))[7], 0xFF563412u);
  // Colours in the upper three bytes, the lowest one filled.
  EXPECT_EQ(ExpandPalette(palette, PixelLayout::FromMasks(0xFF000000, 0x00FF0000, 0x0000FF00))[7], 0x123456FFu);
  // Ten bits each (a 30-bit display): the colours in their top eight, the two bits above filled.
  EXPECT_EQ(ExpandPalette(palette, PixelLayout::FromMasks(0x3FF00000, 0x000FFC00, 0x000003FF))[7], 0xC4834158u);
}

struct NarrowCase {
  const char* name;
  PixelFormat format;
  TPaletteEntry entry;
  uint16_t pixel;
  friend void PrintTo(const NarrowCase& c, std::ostream* out) { *out << c.name; }
};

class ExpandPalette16Test : public testing::TestWithParam<NarrowCase> {};

// Each channel rounded to its width (0x34 of 255 is 13 of 63, 6 of 31), in its
// place, and the flags byte nowhere.
TEST_P(ExpandPalette16Test, ChannelsRoundedIntoTheFormatsPlaces) {
  const NarrowCase& c = GetParam();
  TPaletteEntries palette{};
  palette[200] = c.entry;
  const PixelPalette16 colours = ExpandPalette16(palette, c.format);
  EXPECT_EQ(colours[200], c.pixel);
  EXPECT_EQ(colours[0], 0u);
}

constexpr PixelFormat Rgb565{0xF800u, 0x7E0u, 0x1Fu, 2};
constexpr PixelFormat Rgb555{0x7C00u, 0x3E0u, 0x1Fu, 2};
constexpr PixelFormat Bgr565{0x1Fu, 0x7E0u, 0xF800u, 2};

INSTANTIATE_TEST_SUITE_P(Formats, ExpandPalette16Test,
                         testing::Values(NarrowCase{"Rgb565", Rgb565, {0x12, 0x34, 0x56, 0x99}, 2 << 11 | 13 << 5 | 10},
                                         NarrowCase{"Rgb555", Rgb555, {0x12, 0x34, 0x56, 0x99}, 2 << 10 | 6 << 5 | 10},
                                         NarrowCase{"Bgr565", Bgr565, {0x12, 0x34, 0x56, 0x99}, 10 << 11 | 13 << 5 | 2},
                                         NarrowCase{"WhiteRgb565", Rgb565, {0xFF, 0xFF, 0xFF, 0}, 0xFFFF},
                                         NarrowCase{"WhiteRgb555", Rgb555, {0xFF, 0xFF, 0xFF, 0}, 0x7FFF},
                                         // Red just under half a step rounds down; green and blue just over it, up.
                                         NarrowCase{
                                             "HalfStepsRgb565", Rgb565, {0x04, 0x03, 0x05, 0}, 0 << 11 | 1 << 5 | 1}),
                         [](const testing::TestParamInfo<NarrowCase>& info) { return info.param.name; });

PixelPalette Distinct() {
  PixelPalette colours{};
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | (i * 2654435761u >> 8);
  return colours;
}

// An odd multiplier is one to one on 16 bits.
PixelPalette16 Distinct16() {
  PixelPalette16 colours{};
  for (uint32_t i = 0; i < 256; ++i) colours[i] = uint16_t(i * 0x9E37u);
  return colours;
}

// Every loop there is on this processor: the widest, and the baseline.
class PixelLoops : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    UseBaselinePixelLoops(GetParam());
    if (!GetParam() && !WidePixelLoops()) GTEST_SKIP() << "no wider loops on this processor";
  }
  void TearDown() override { UseBaselinePixelLoops(false); }
};

// A 4 x 2 page with padded rows: indices 1..8.
TEST_P(PixelLoops, ExpandHonoursBothPitches) {
  const std::vector<uint8_t> bytes{1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE};
  PixelPalette colours{};
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i;
  std::vector<uint32_t> out(2 * 5, 0);  // an output row of 5 pixels
  ExpandPage(PageView{bytes.data(), 4, 2, 6}, colours, out.data(), 5 * sizeof(uint32_t));
  const std::vector<uint32_t> expected{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0,
                                       0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008, 0};
  EXPECT_EQ(out, expected);
}

TEST_P(PixelLoops, ExpandAFullPageWithEveryIndex) {
  constexpr int32_t width = 640, height = 480, pitch = 704;
  std::vector<uint8_t> page(size_t(pitch) * height);
  for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 37 + i / 1000);
  const PixelPalette colours = Distinct();
  std::vector<uint32_t> out(size_t(width) * height);
  ExpandPage(PageView{page.data(), width, height, pitch}, colours, out.data(), width * sizeof(uint32_t));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ASSERT_EQ(out[size_t(y) * width + x], colours[page[size_t(y) * pitch + x]]) << x << ", " << y;
    }
  }
}

struct ScaleCase {
  const char* name;
  int32_t pageWidth, pageHeight;
  int32_t areaWidth, areaHeight;
  bool whole;  // PlacePage, else FitPage
  friend void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }
};

class ScaleTest : public testing::TestWithParam<std::tuple<ScaleCase, bool>> {
 protected:
  void SetUp() override {
    UseBaselinePixelLoops(std::get<1>(GetParam()));
    if (!std::get<1>(GetParam()) && !WidePixelLoops()) GTEST_SKIP() << "no wider loops on this processor";
  }
  void TearDown() override { UseBaselinePixelLoops(false); }
};

// Against the plain definition: each screen pixel shows the page pixel its
// place falls on, and nothing outside the placement is written.
template <typename Pixel, typename Colours>
void ExpectNearestPixelInsideThePlacementOnly(const ScaleCase& c, const Colours& colours, Pixel untouched) {
  const int32_t pitch = c.pageWidth + 3;
  std::vector<uint8_t> page(size_t(pitch) * size_t(c.pageHeight));
  for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 151 + i / 7);
  const PagePlacement place = c.whole ? PlacePage(c.pageWidth, c.pageHeight, c.areaWidth, c.areaHeight)
                                      : FitPage(c.pageWidth, c.pageHeight, c.areaWidth, c.areaHeight);
  ASSERT_GT(place.Width, 0);
  const int32_t areaPitch = c.areaWidth + 5;  // in pixels, with some to spare
  std::vector<Pixel> area(size_t(areaPitch) * size_t(c.areaHeight), untouched);
  const PageView view{page.data(), c.pageWidth, c.pageHeight, pitch};
  PageScaler scaler;
  // Twice: what the scaler keeps from the first frame must not spoil the second.
  scaler.Scale(view, colours, place, area.data(), size_t(areaPitch) * sizeof(Pixel));
  scaler.Scale(view, colours, place, area.data(), size_t(areaPitch) * sizeof(Pixel));
  for (int32_t y = 0; y < c.areaHeight; ++y) {
    for (int32_t x = 0; x < areaPitch; ++x) {
      const Pixel shown = area[size_t(y) * size_t(areaPitch) + size_t(x)];
      const int32_t px = x - place.X, py = y - place.Y;
      if (px < 0 || py < 0 || px >= place.Width || py >= place.Height) {
        ASSERT_EQ(shown, untouched) << "outside at " << x << ", " << y;
        continue;
      }
      const int64_t sx = int64_t(px) * c.pageWidth / place.Width, sy = int64_t(py) * c.pageHeight / place.Height;
      ASSERT_EQ(shown, colours[page[size_t(sy) * size_t(pitch) + size_t(sx)]]) << "at " << x << ", " << y;
    }
  }
}

TEST_P(ScaleTest, NearestPixelInsideThePlacementOnly) {
  ExpectNearestPixelInsideThePlacementOnly(std::get<0>(GetParam()), Distinct(), uint32_t(0x12345678u));
}

const ScaleCase Placements[] = {
    ScaleCase{"Once", 640, 480, 800, 600, true}, ScaleCase{"Twice", 640, 480, 1920, 1080, true},
    ScaleCase{"ThreeTimes", 640, 480, 2000, 1500, true}, ScaleCase{"Fit1366", 640, 480, 1366, 768, true},
    ScaleCase{"FitWide", 640, 480, 1920, 1080, false}, ScaleCase{"Smaller", 640, 480, 400, 100, true},
    // Rows that are no whole number of the wide loops' 64 pixels.
    ScaleCase{"OddTwice", 67, 13, 150, 30, true}, ScaleCase{"OddFit", 67, 13, 151, 31, false},
    ScaleCase{"OddOnce", 67, 13, 67, 13, true}};

INSTANTIATE_TEST_SUITE_P(Placements, ScaleTest, testing::Combine(testing::ValuesIn(Placements), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ScaleCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Baseline" : "Wide");
                         });

// Two-byte pixels (a 15- or 16-bit display) have loops of their own.
class Scale16Test : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scale16Test, NearestPixelInsideThePlacementOnly) {
  ExpectNearestPixelInsideThePlacementOnly(GetParam(), Distinct16(), uint16_t(0x1234u));
}

INSTANTIATE_TEST_SUITE_P(Placements, Scale16Test, testing::ValuesIn(Placements),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A part of the placement (a window's part on its screen) scaled alone holds
// the pixels the whole placement has there: rows across all of it, rows cut
// at the sides, a corner, a single pixel; nothing beyond the part is written.
template <typename Pixel, typename Colours>
void ExpectEachPartAsInTheWhole(const ScaleCase& c, const Colours& colours, Pixel untouched) {
  const int32_t pitch = c.pageWidth + 3;
  std::vector<uint8_t> page(size_t(pitch) * size_t(c.pageHeight));
  for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 151 + i / 7);
  const PageView view{page.data(), c.pageWidth, c.pageHeight, pitch};
  const PagePlacement place = c.whole ? PlacePage(c.pageWidth, c.pageHeight, c.areaWidth, c.areaHeight)
                                      : FitPage(c.pageWidth, c.pageHeight, c.areaWidth, c.areaHeight);
  std::vector<Pixel> whole(size_t(c.areaWidth) * size_t(c.areaHeight), untouched);
  PageScaler wholeScaler;
  wholeScaler.Scale(view, colours, place, whole.data(), size_t(c.areaWidth) * sizeof(Pixel));
  const int32_t w = place.Width, h = place.Height;
  const PagePlacement parts[] = {{place.X, place.Y + h / 3, w, h / 2},
                                 {place.X + w / 5, place.Y, w / 2 + 1, h},
                                 {place.X + w / 3, place.Y + h / 4, w - w / 3, h - h / 4},
                                 {place.X + 1, place.Y + h - 1, 1, 1}};
  PageScaler scaler;  // one for all the parts, as a window that moves keeps its own
  for (const PagePlacement& part : parts) {
    ASSERT_EQ(Overlap(part, place), part);
    const int32_t partPitch = part.Width + 2;
    std::vector<Pixel> out(size_t(partPitch) * size_t(part.Height), untouched);
    scaler.ScalePart(view, colours, place, part, out.data(), size_t(partPitch) * sizeof(Pixel));
    for (int32_t y = 0; y < part.Height; ++y) {
      for (int32_t x = 0; x < partPitch; ++x) {
        const Pixel expected =
            x < part.Width ? whole[size_t(part.Y + y) * size_t(c.areaWidth) + size_t(part.X + x)] : untouched;
        ASSERT_EQ(out[size_t(y) * size_t(partPitch) + size_t(x)], expected)
            << "part at " << part.X << ", " << part.Y << ": " << x << ", " << y;
      }
    }
  }
}

TEST_P(ScaleTest, EachPartAsInTheWhole) {
  ExpectEachPartAsInTheWhole(std::get<0>(GetParam()), Distinct(), uint32_t(0x12345678u));
}

TEST_P(Scale16Test, EachPartAsInTheWhole) { ExpectEachPartAsInTheWhole(GetParam(), Distinct16(), uint16_t(0x1234u)); }

TEST(Overlap, TheCommonPartOrNothing) {
  EXPECT_EQ(Overlap({0, 0, 10, 10}, {5, -3, 10, 6}), (PagePlacement{5, 0, 5, 3}));
  EXPECT_EQ(Overlap({0, 0, 10, 10}, {10, 0, 5, 5}), PagePlacement{});
  // Far outside a 16-bit screen, without overflow.
  EXPECT_EQ(Overlap({-2147483647, 0, 2147483647, 4}, {-1, 0, 8, 8}), (PagePlacement{-1, 0, 1, 4}));
}

INSTANTIATE_TEST_SUITE_P(Loops, PixelLoops, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Baseline" : "Wide"; });

TEST(FillBars, EverythingButThePlacement) {
  constexpr uint32_t page = 0x11111111u, black = 0xFF000000u;
  const PagePlacement place{2, 1, 3, 2};
  std::vector<uint32_t> area(7 * 4, page);
  FillBars(place, area.data(), 6, 4, 7 * sizeof(uint32_t), black);  // one pixel of pitch to spare
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(area[size_t(y) * 7 + size_t(x)], inside || x == 6 ? page : black) << x << ", " << y;
    }
  }
}

}  // namespace
