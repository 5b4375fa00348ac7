#include "platform/PageImage.h"

#include <gtest/gtest.h>

#include <vector>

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
                         testing::Values(FitCase{640, 480, {0, 0, 640, 480}},       // the page's own size
                                         FitCase{1280, 960, {0, 0, 1280, 960}},     // exactly twice
                                         FitCase{1920, 1080, {240, 0, 1440, 1080}}, // wide: bars left and right
                                         FitCase{1280, 1024, {0, 32, 1280, 960}},   // tall: bars above and below
                                         FitCase{152, 112, {1, 0, 149, 112}},       // a preview-sized window
                                         FitCase{0, 480, {0, 0, 0, 0}}));           // nothing to draw on

TEST(ExpandPalette, OpaqueRedGreenBlue) {
  TPaletteEntries palette{};
  palette[7] = TPaletteEntry{0x12, 0x34, 0x56, 0x99};
  const PixelPalette colours = ExpandPalette(palette);
  EXPECT_EQ(colours[7], 0xFF123456u);  // the flags byte never reaches the screen
  EXPECT_EQ(colours[0], 0xFF000000u);
}

// A 4 x 2 page with padded rows: indices 1..8.
struct SmallPage {
  std::vector<uint8_t> bytes{1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE};
  PageView View() const { return PageView{bytes.data(), 4, 2, 6}; }
  static PixelPalette Colours() {
    PixelPalette colours{};
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i;
    return colours;
  }
};

TEST(ExpandPage, HonoursBothPitches) {
  const SmallPage page;
  std::vector<uint32_t> out(2 * 5, 0);  // an output row of 5 pixels
  ExpandPage(page.View(), SmallPage::Colours(), out.data(), 5 * sizeof(uint32_t));
  const std::vector<uint32_t> expected{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0,
                                       0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008, 0};
  EXPECT_EQ(out, expected);
}

TEST(ScalePage, NearestPixelsWithBlackAround) {
  const SmallPage page;
  // Area 10 x 4: the page doubled to 8 x 4 at x = 1, a black column either side.
  const PagePlacement place = FitPage(4, 2, 10, 4);
  ASSERT_EQ(place, (PagePlacement{1, 0, 8, 4}));
  std::vector<uint32_t> out(10 * 4, 0x12345678u);
  ScalePage(page.View(), SmallPage::Colours(), place, out.data(), 10, 4, 10 * sizeof(uint32_t));
  const uint32_t k = 0xFF000000u;
  const std::vector<uint32_t> row0{k, k | 1, k | 1, k | 2, k | 2, k | 3, k | 3, k | 4, k | 4, k};
  const std::vector<uint32_t> row3{k, k | 5, k | 5, k | 6, k | 6, k | 7, k | 7, k | 8, k | 8, k};
  EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + 10), row0);
  EXPECT_EQ(std::vector<uint32_t>(out.begin() + 10, out.begin() + 20), row0);
  EXPECT_EQ(std::vector<uint32_t>(out.begin() + 30, out.end()), row3);
}

TEST(ScalePage, BarsAboveAndBelowAreBlack) {
  const SmallPage page;
  const PagePlacement place = FitPage(4, 2, 4, 4);  // 4 x 2 at y = 1
  std::vector<uint32_t> out(4 * 4, 0x12345678u);
  ScalePage(page.View(), SmallPage::Colours(), place, out.data(), 4, 4, 4 * sizeof(uint32_t));
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(out[size_t(x)], 0xFF000000u);
    EXPECT_EQ(out[size_t(12 + x)], 0xFF000000u);
    EXPECT_EQ(out[size_t(4 + x)], 0xFF000000u | uint32_t(1 + x));
  }
}

}  // namespace
