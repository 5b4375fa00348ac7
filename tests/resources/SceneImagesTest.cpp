/*
 * Checks the built-in picture library against what the scene relies on: image sizes and numbering,
 * the palette layout and the look of each group of pictures. The fixture decodes the library once,
 * and the tests then only read that shared copy, so they can run in any order. Pixels are palette
 * indices with 0 as see-through; colour checks look an index up in the library's own palette. Most
 * picture tests measure shares, extents or brightness, so artwork may be redrawn within those
 * limits without touching them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/dgc/DGCImageLib.h"
#include "resources/SceneImages.h"
#include "resources/imagegen/Palette.h"

namespace {

class SceneImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = new TDGCImageLib;
    library_->LoadFromBytes(SceneImageLibrary());
  }
  static void TearDownTestSuite() { delete library_; }

  // The checked access makes a missing image throw. Pixel below does not check its position, so
  // callers must keep x and y inside the image; rows lie one after another, Width bytes each.
  static const TDGCImage& Image(int n) { return library_->Images.at(size_t(n)); }
  static uint8_t Pixel(int n, int x, int y) { return Image(n).Pixels[size_t(y) * Image(n).Width + x]; }
  // Weighted mean of the three channels. The weights add up to 1, so the result runs from 0 to 255
  // and the margins of 20 and 60 used below are on that scale.
  static double Brightness(uint8_t index) {
    const TPaletteEntry& e = library_->Palette[index];
    return 0.3 * e.peRed + 0.59 * e.peGreen + 0.11 * e.peBlue;
  }
  // Left and right ends (exclusive) of the opaque columns of an image.
  static std::pair<int, int> OpaqueColumns(int n) {
    // The limits start crossed over, so the first opaque pixel sets both. An image without any
    // gives {Width, 0}, a negative extent. With opaque pixels in columns 3 to 7 the result is {3,
    // 8}.
    int left = Image(n).Width, right = 0;
    for (int y = 0; y < Image(n).Height; ++y)
      for (int x = 0; x < Image(n).Width; ++x)
        if (Pixel(n, x, y)) left = std::min(left, x), right = std::max(right, x + 1);
    return {left, right};
  }

  static TDGCImageLib* library_;
};
TDGCImageLib* SceneImages::library_ = nullptr;

TEST_F(SceneImages, LibraryHasTheStoredSizeAndThirtyImages) {
  EXPECT_EQ(SceneImageLibrary().size(), 1966824u);
  EXPECT_EQ(library_->Images.size(), 30u);
}

TEST_F(SceneImages, ImagesHaveTheSizesTheSceneIsTunedTo) {
  const int sizes[30][2] = {{640, 480}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127},
                            {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127},
                            {556, 127}, {308, 182}, {289, 298}, {308, 201}, {299, 302}, {307, 293},
                            {290, 276}, {283, 297}, {162, 115}, {314, 217}, {337, 243}, {159, 144},
                            {150, 136}, {226, 107}, {34, 42},   {95, 46},   {102, 51},  {183, 57}};
  for (int n = 0; n < 30; ++n) {
    EXPECT_EQ(Image(n).Width, sizes[n][0]) << "image " << n;
    EXPECT_EQ(Image(n).Height, sizes[n][1]) << "image " << n;
  }
}

// The scene picks its pictures by these names; each stands where the scene's
// layout puts that role.
TEST_F(SceneImages, RolesNameTheirPlacesInTheLibrary) {
  struct Role {
    const char* name;
    SceneImage::Run run;
    int first, count;
  };
  // Single images are wrapped as runs of one so that one loop covers both kinds. The runs join
  // without gap or overlap: each first is the previous first plus its count, from 0 up to 29,
  // which accounts for all 30 images.
  for (const Role& role :
       {Role{"hull", {SceneImage::Hull, 1}, 0, 1}, Role{"banner glint", SceneImage::BannerGlint, 1, 3},
        Role{"banner turn", SceneImage::BannerTurn, 4, 9}, Role{"group A", SceneImage::GroupA, 13, 7},
        Role{"group B", SceneImage::GroupB, 20, 4}, Role{"globe", {SceneImage::Globe, 1}, 24, 1},
        Role{"gravity picture", {SceneImage::GravityPicture, 1}, 25, 1},
        Role{"flame cycle", SceneImage::FlameCycle, 26, 3}, Role{"spare flame", {SceneImage::SpareFlame, 1}, 29, 1}}) {
    EXPECT_EQ(role.run.First, role.first) << role.name;
    EXPECT_EQ(role.run.Count, role.count) << role.name;
  }
}

TEST_F(SceneImages, PaletteKeepsTheFixedLayout) {
  const TPaletteEntries& p = library_->Palette;
  auto rgb = [&](int i) { return std::array<int, 3>{p[i].peRed, p[i].peGreen, p[i].peBlue}; };
  using C = std::array<int, 3>;
  const C black{0, 0, 0};
  EXPECT_EQ(rgb(0), black);
  const C low[9] = {{128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},    {128, 0, 128},
                    {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rgb(1 + i), low[i]) << "entry " << 1 + i;
  // Entries between the pictures' colours and the named ones stay black; no picture may point at
  // them, as PicturesUseOnlyTheirOwnIndices checks.
  for (int i = 140; i <= 239; ++i) EXPECT_EQ(rgb(i), black) << "entry " << i;
  const C named[6] = {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb(240 + i), named[i]) << "entry " << 240 + i;
  const C high[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rgb(246 + i), high[i]) << "entry " << 246 + i;

  // The pictures' own colours: 133 is their black, the rest are all different.
  EXPECT_EQ(rgb(133), black);
  std::set<C> seen;
  for (int i = 10; i <= 139; ++i) {
    // 133 is left out because a second black is exactly what the loop forbids. With just one black
    // in the range, an opaque black pixel has a single index to go to, apart from the see-through
    // 0.
    if (i == 133) continue;
    EXPECT_NE(rgb(i), black) << "entry " << i;
    // insert reports false when the colour is already there. A repeated colour would give two
    // indices for one colour, and mapping each entry back to itself could no longer work.
    EXPECT_TRUE(seen.insert(rgb(i)).second) << "entry " << i << " repeats a colour";
  }
}

TEST_F(SceneImages, PicturesUseOnlyTheirOwnIndices) {
  for (int n = 0; n < 30; ++n) {
    const std::vector<uint8_t>& px = Image(n).Pixels;
    // Together with the check for 1 to 9 this leaves only 0 and 10 to 139. max_element is
    // dereferenced directly, so the image must have pixels.
    const uint8_t highest = *std::max_element(px.begin(), px.end());
    EXPECT_LE(highest, 139) << "image " << n;
    EXPECT_TRUE(std::none_of(px.begin(), px.end(), [](uint8_t i) { return i >= 1 && i <= 9; }))
        << "image " << n << " uses a window-system colour";
  }
}

TEST_F(SceneImages, EveryPictureIsSubstantial) {
  for (int n = 0; n < 30; ++n) {
    const std::vector<uint8_t>& px = Image(n).Pixels;
    const double opaque = double(std::count_if(px.begin(), px.end(), [](uint8_t i) { return i != 0; })) / px.size();
    // Index 0 counts as a colour here, so a picture with see-through parts needs at least eight
    // opaque ones to reach nine.
    const std::set<uint8_t> colours(px.begin(), px.end());
    // Products and the emblem are solid objects; lettering and flames are open.
    const double least = (n >= SceneImage::GroupA.First && n <= SceneImage::Globe) ? 0.35 : 0.05;
    EXPECT_GE(opaque, least) << "image " << n;
    EXPECT_GE(colours.size(), 9u) << "image " << n;
  }
}

TEST_F(SceneImages, HullIsOpenAroundTheNozzlesWhereTheFlamesAttach) {
  constexpr int hull = SceneImage::Hull;
  const int w = Image(hull).Width;
  struct Nozzle {
    int firstRow, lastRow, exitX;
  };
  // With the hull 640 wide the exits are at x = 545 and 635. The fly-by puts the flames at 540 and
  // 630, 17 and 380 rows below the hull's top, so each flame starts five columns inside its
  // nozzle. The hull is drawn over them: an opaque pixel right of the exit would hide the fire.
  for (const Nozzle& z : {Nozzle{17, 68, w - 95}, Nozzle{380, 431, w - 5}}) {
    bool black = false;
    for (int y = z.firstRow; y <= z.lastRow; ++y) {
      for (int x = z.exitX; x < w; ++x) ASSERT_EQ(Pixel(hull, x, y), 0) << "row " << y << " x " << x;
      // The flame's first five columns lie under the nozzle's rim and throat.
      for (int x = z.exitX - 5; x < z.exitX; ++x) {
        ASSERT_NE(Pixel(hull, x, y), 0) << "row " << y << " x " << x;
        // One black pixel anywhere in the five columns is enough, since the throat need not fill
        // every row of the nozzle.
        black |= Pixel(hull, x, y) == art::kBlack;
      }
    }
    EXPECT_TRUE(black) << "the nozzle at row " << z.firstRow << " shows no black throat";
  }
  EXPECT_EQ(Pixel(hull, 0, 0), 0);
  EXPECT_EQ(Pixel(hull, w - 1, 479), 0);
}

TEST_F(SceneImages, BannerGlintsThenTurnsAboutItsVerticalAxis) {
  // Frames replace each other in place, so a differing size would make the banner jump.
  for (int n = 2; n <= 12; ++n) {
    EXPECT_EQ(Image(n).Width, Image(1).Width);
    EXPECT_EQ(Image(n).Height, Image(1).Height);
  }
  EXPECT_NE(Image(1).Pixels, Image(2).Pixels);
  EXPECT_NE(Image(2).Pixels, Image(3).Pixels);
  EXPECT_NE(Image(3).Pixels, Image(1).Pixels);
  // Every step of the turn is its own picture, narrower than the facing one,
  // narrowest near the quarter turns.
  const int facing = OpaqueColumns(12).second - OpaqueColumns(12).first;
  for (int n = 4; n <= 11; ++n) {
    const auto [left, right] = OpaqueColumns(n);
    EXPECT_LT(right - left, facing) << "frame " << n;
    // Comparing each frame with the later ones only still covers every pair, the facing frame 12
    // included.
    for (int m = n + 1; m <= 12; ++m) EXPECT_NE(Image(n).Pixels, Image(m).Pixels) << n << " and " << m;
  }
  // The turn goes 40 degrees a frame, 160 at frame 7 and 200 at frame 8. Frames 5 and 10 are
  // therefore at 80 and 280 degrees, where the width shrinks to about 0.17 of the facing one,
  // while frame 7 keeps about 0.94.
  EXPECT_LT(OpaqueColumns(5).second - OpaqueColumns(5).first, facing / 3);
  EXPECT_LT(OpaqueColumns(10).second - OpaqueColumns(10).first, facing / 3);
  EXPECT_GT(OpaqueColumns(7).second - OpaqueColumns(7).first, facing * 3 / 4);
}

TEST_F(SceneImages, BannerBackIsDarkerThanItsFace) {
  // Only opaque pixels count; otherwise the see-through area, whose entry is black, would pull the
  // mean down by how open a frame is. A frame with no opaque pixel gives NaN, which fails the
  // comparison.
  auto meanBrightness = [](int n) {
    double sum = 0;
    int count = 0;
    for (uint8_t i : Image(n).Pixels)
      if (i) sum += Brightness(i), ++count;
    return sum / count;
  };
  EXPECT_LT(meanBrightness(7), meanBrightness(12) - 20);  // turned 160 degrees
  EXPECT_LT(meanBrightness(8), meanBrightness(12) - 20);  // 200 degrees
}

TEST_F(SceneImages, FlamesAreHotAtTheNozzleEndAndRedAtTheTip) {
  for (int n = SceneImage::FlameCycle.First; n <= SceneImage::SpareFlame; ++n) {
    const int y = Image(n).Height / 2;
    const auto [left, right] = OpaqueColumns(n);
    ASSERT_LT(left, 3) << "flame " << n << " must start at its left edge";
    // One pixel in from either end avoids judging the outermost column. right is exclusive, so
    // right - 2 is the last column but one. The extent is taken over all rows, so the middle row
    // may still be empty there, hence the two asserts before the colours are compared.
    const uint8_t nozzle = Pixel(n, left + 1, y);
    const uint8_t tip = Pixel(n, right - 2, y);
    ASSERT_NE(nozzle, 0);
    ASSERT_NE(tip, 0);
    EXPECT_GT(Brightness(nozzle), Brightness(tip) + 60) << "flame " << n;
    const TPaletteEntry& t = library_->Palette[tip];
    EXPECT_GT(t.peRed, 2 * t.peGreen) << "flame " << n << " tip is not red";
  }
}

TEST_F(SceneImages, GlobeStandsOnTheBottomEdgeAndTheCaptionFloatsFree) {
  const TDGCImage& globe = Image(SceneImage::Globe);
  // Start of the last row. More than a quarter of it must be opaque: at least 38 of 150 pixels, or
  // the globe would seem to hover above the screen's bottom edge.
  const auto bottom = globe.Pixels.end() - globe.Width;
  EXPECT_GT(std::count_if(bottom, globe.Pixels.end(), [](uint8_t i) { return i != 0; }), globe.Width / 4);

  constexpr int gravity = SceneImage::GravityPicture;
  const TDGCImage& caption = Image(gravity);
  // The outermost rows and columns must be see-through all the way round, so the lettering is
  // never cut off by the picture's edge.
  for (int x = 0; x < caption.Width; ++x) {
    EXPECT_EQ(Pixel(gravity, x, 0), 0);
    EXPECT_EQ(Pixel(gravity, x, caption.Height - 1), 0);
  }
  for (int y = 0; y < caption.Height; ++y) {
    EXPECT_EQ(Pixel(gravity, 0, y), 0);
    EXPECT_EQ(Pixel(gravity, caption.Width - 1, y), 0);
  }
}

}  // namespace
