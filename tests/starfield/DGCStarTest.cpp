// The star field on a real (headless) display: set-up, placement, the three
// motions with their projection, edges and re-spawns, colours, the row pitch,
// the star count's limits and a back buffer that refuses its lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/Rtl.h"
#include "platform/dgc/DGCScreen.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "starfield/DGCStar.h"

namespace {

constexpr uint32_t Seed = 4242;

// The palette index of a depth band.
uint8_t BandColor(int32_t z) { return z <= 50 ? 244 : z <= 100 ? 243 : z <= 150 ? 242 : z <= 200 ? 241 : 240; }

struct Pixel {
  int32_t X, Y;
  uint8_t Color;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

std::string ModeName(const ::testing::TestParamInfo<TStarMode>& info) {
  return info.param == Horizontal ? "Horizontal" : info.param == Vertical ? "Vertical" : "ThreeD";
}

void PrintTo(const Pixel& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ": " << int(p.Color) << ")"; }

// A display that has been switched on, so its back buffer exists.
struct Display {
  explicit Display(int32_t pagePitch = 0) {
    screen.PagePitch = pagePitch;
    application.Activate();
  }
  TDGCSurface& Back() { return *screen.BackBuffer(); }

  // Every byte of every row, the padding beyond the width included.
  void Fill(uint8_t value) {
    for (int32_t y = 0; y < Back().Height(); ++y) std::memset(Back().Row(y), value, size_t(Back().Pitch()));
  }
  // Bytes that differ from background, padding included (X may reach the pitch).
  std::vector<Pixel> Differing(uint8_t background = 0) {
    std::vector<Pixel> found;
    for (int32_t y = 0; y < Back().Height(); ++y)
      for (int32_t x = 0; x < Back().Pitch(); ++x)
        if (Back().Row(y)[x] != background) found.push_back({x, y, Back().Row(y)[x]});
    return found;
  }

  headless::Backend backend;
  TApplication application{backend.Services};
  TDGCScreen screen{application};
};

class StarFieldTest : public ::testing::Test {
 protected:
  StarFieldTest() { SetRandomizeBase(Seed); }
  ~StarFieldTest() override { SetRandomizeBase(std::nullopt); }

  // A field of the mode on the display, initialised with `stars` stars, the
  // scene's way (no erase), over a cleared back buffer.
  TDGCStarField& Ready(TStarMode mode, int32_t stars = 1) {
    field->DGCScreen = &display->screen;
    field->StarMode = mode;
    field->NumberOfStars = stars;
    field->Erase = false;
    field->Initialize();
    display->Fill(0);
    return *field;
  }
  TStar& Put(int32_t n, int32_t x, int32_t y, int32_t z, uint8_t color = 0) {
    TStar& star = field->Star(n);
    star = TStar{x, y, z, color};
    return star;
  }

  std::unique_ptr<Display> display = std::make_unique<Display>();
  std::unique_ptr<TDGCStarField> field = std::make_unique<TDGCStarField>();
};

// ---- Initialize -----------------------------------------------------------

struct Resolution {
  const char* name;
  int32_t left, top, right, bottom, centerX, centerY;
  int32_t wantLeft, wantTop, wantRight, wantBottom, wantCenterX, wantCenterY;
};

class InitializeResolves : public StarFieldTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(InitializeResolves, EdgesAndCentreAndStoresThem) {
  const Resolution& c = GetParam();
  field->DGCScreen = &display->screen;
  field->EdgeLeft = c.left;
  field->EdgeTop = c.top;
  field->EdgeRight = c.right;
  field->EdgeBottom = c.bottom;
  field->CenterX = c.centerX;
  field->CenterY = c.centerY;
  // A second set-up finds pixel values and changes nothing further.
  for (int pass = 0; pass < 2; ++pass) {
    field->Initialize();
    EXPECT_EQ(field->EdgeLeft, c.wantLeft);
    EXPECT_EQ(field->EdgeTop, c.wantTop);
    EXPECT_EQ(field->EdgeRight, c.wantRight);
    EXPECT_EQ(field->EdgeBottom, c.wantBottom);
    EXPECT_EQ(field->CenterX, c.wantCenterX);
    EXPECT_EQ(field->CenterY, c.wantCenterY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    StarField, InitializeResolves,
    ::testing::Values(Resolution{"Defaults", 0, 0, 9999, 9999, 9999, 9999, 0, 0, 640, 480, 320, 240},
                      Resolution{"NegativeEdgesBecomeZero", -5, -1, -7, -2, 9999, 9999, 0, 0, 0, 0, 320, 240},
                      Resolution{"InnerValuesKept", 10, 20, 300, 200, 100, 50, 10, 20, 300, 200, 100, 50},
                      Resolution{"OnlyTooLargeIsCut", 0, 0, 641, 481, 9998, -3, 0, 0, 640, 480, 9998, -3}),
    [](const auto& info) { return std::string(info.param.name); });

class InitializeByMode : public StarFieldTest, public ::testing::WithParamInterface<TStarMode> {};

// Set-up is placement followed by one pass without the erase: a field placed
// with the same seed while the lock fails and then moved once must match it.
TEST_P(InitializeByMode, PlacesThenMovesOnceWithoutErasing) {
  const TStarMode mode = GetParam();
  auto reference = std::make_unique<TDGCStarField>();
  reference->DGCScreen = &display->screen;
  reference->StarMode = mode;
  reference->NumberOfStars = 500;
  display->Fill(9);
  reference->Initialize();  // Erase is True and must not matter here
  const std::vector<Pixel> drawn = display->Differing(9);
  EXPECT_GT(drawn.size(), 100u);

  SetRandomizeBase(Seed);
  field->DGCScreen = &display->screen;
  field->StarMode = mode;
  field->NumberOfStars = 500;
  display->Fill(9);
  display->Back().SetLockRefused(true);
  field->Initialize();
  EXPECT_TRUE(display->Differing(9).empty()) << "drawn without a lock";
  display->Back().SetLockRefused(false);
  field->Erase = false;
  field->Update();

  EXPECT_EQ(display->Differing(9), drawn);
  for (int32_t n = 1; n <= 500; ++n) {
    ASSERT_EQ(field->Star(n).X, reference->Star(n).X) << n;
    ASSERT_EQ(field->Star(n).Y, reference->Star(n).Y) << n;
    ASSERT_EQ(field->Star(n).Z, reference->Star(n).Z) << n;
    ASSERT_EQ(field->Star(n).Color, reference->Star(n).Color) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(StarField, InitializeByMode, ::testing::Values(Horizontal, Vertical, ThreeD), ModeName);

// ---- Placement ------------------------------------------------------------

struct Placement {
  const char* name;
  TStarMode mode;
  bool colored;
};

class PlaceStars : public StarFieldTest, public ::testing::WithParamInterface<Placement> {};

// The draws come in the order X, Y, Z, colour, star after star, right after
// Randomize: a seeded run depends on it.
TEST_P(PlaceStars, DrawsInOrderWithinTheRanges) {
  const Placement& c = GetParam();
  constexpr int32_t Count = 3000;
  field->DGCScreen = &display->screen;
  field->StarMode = c.mode;
  field->Colored = c.colored;
  field->NumberOfStars = Count;
  field->EdgeLeft = 10;
  field->EdgeTop = 20;
  field->EdgeRight = 600;
  field->EdgeBottom = 400;
  display->Back().SetLockRefused(true);  // placement alone, no pass
  field->Initialize();

  RandSeed = Seed;
  int32_t depthZero = 0;
  for (int32_t n = 1; n <= Count; ++n) {
    TStar want;
    switch (c.mode) {
      case Horizontal:
        want.X = Random(640);
        want.Y = 20 + Random(380);
        break;
      case Vertical:
        want.X = 10 + Random(590);
        want.Y = Random(480);
        break;
      case ThreeD:
        want.X = Random(640) - 320;
        want.Y = Random(480) - 240;
        break;
    }
    want.Z = Random(255);
    if (c.mode == ThreeD || c.colored)
      want.Color = uint8_t(Random(255));
    else if (want.Z == 0)
      ++depthZero;  // keeps the colour it had: 0 since construction
    else
      want.Color = BandColor(want.Z);
    const TStar& got = field->Star(n);
    ASSERT_EQ(got.X, want.X) << n;
    ASSERT_EQ(got.Y, want.Y) << n;
    ASSERT_EQ(got.Z, want.Z) << n;
    ASSERT_EQ(got.Color, want.Color) << n;
  }
  if (c.mode != ThreeD && !c.colored) {
    EXPECT_GT(depthZero, 0) << "the seed gives no star of depth 0";
  }
}

INSTANTIATE_TEST_SUITE_P(
    StarField, PlaceStars,
    ::testing::Values(Placement{"Horizontal", Horizontal, false}, Placement{"HorizontalColored", Horizontal, true},
                      Placement{"Vertical", Vertical, false}, Placement{"VerticalColored", Vertical, true},
                      Placement{"ThreeD", ThreeD, false}, Placement{"ThreeDColored", ThreeD, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Projection and edges ---------------------------------------------------

struct Projection {
  const char* name;
  int32_t x, y, z;
  bool plotted;
  int32_t sx, sy;
};

class ThreeDProjection : public StarFieldTest, public ::testing::WithParamInterface<Projection> {};

TEST_P(ThreeDProjection, PlotsAtTheScaledOffsetOrRespawns) {
  const Projection& c = GetParam();
  Ready(ThreeD);
  Put(1, c.x, c.y, c.z, 7);
  field->Update();

  const TStar& star = field->Star(1);
  if (c.plotted) {
    EXPECT_EQ(display->Differing(), (std::vector<Pixel>{{c.sx, c.sy, BandColor(c.z)}}));
    EXPECT_EQ(star.X, c.x);
    EXPECT_EQ(star.Y, c.y);
    EXPECT_EQ(star.Z, c.z - 2);
  } else {
    EXPECT_TRUE(display->Differing().empty());
    EXPECT_EQ(star.Z, 255);
    EXPECT_GE(star.X, -320);
    EXPECT_LE(star.X, 319);
    EXPECT_GE(star.Y, -240);
    EXPECT_LE(star.Y, 239);
  }
}

INSTANTIATE_TEST_SUITE_P(StarField, ThreeDProjection,
                         ::testing::Values(Projection{"Depth128AtItsOwnOffset", 50, -30, 128, true, 370, 210},
                                           Projection{"Depth255AtAboutHalf", 100, -100, 255, true, 370, 190},
                                           Projection{"TruncatesTowardZero", -1, -1, 255, true, 320, 240},
                                           Projection{"HalvesTruncateTowardZero", -3, 5, 255, true, 319, 242},
                                           Projection{"Depth1", 1, -1, 1, true, 448, 112},
                                           Projection{"ProjectedOutside", -319, 0, 64, false, 0, 0},
                                           Projection{"Depth0", 10, 10, 0, false, 0, 0},
                                           Projection{"Depth256", 10, 10, 256, false, 0, 0},
                                           Projection{"NegativeDepth", 10, 10, -1, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
  const char* name;
  TStarMode mode;
  bool towards;
  int32_t x, y, z;  // the star before the pass
  bool plotted;     // at (px, py); for a flat star also where the step takes it
  int32_t px, py;
  bool respawned;
};

class StrictEdges : public StarFieldTest, public ::testing::WithParamInterface<EdgeCase> {};

// Edges (10, 20, 100, 200), centre (50, 100). Depth 128 projects a ThreeD star
// onto centre + offset; depth 230 moves a flat star 2 pixels.
TEST_P(StrictEdges, NothingIsPlottedOnAnEdgeLine) {
  const EdgeCase& c = GetParam();
  field->EdgeLeft = 10;
  field->EdgeTop = 20;
  field->EdgeRight = 100;
  field->EdgeBottom = 200;
  field->CenterX = 50;
  field->CenterY = 100;
  Ready(c.mode);
  field->Towards = c.towards;
  TStar& star = Put(1, c.x, c.y, c.z, 7);
  field->Update();

  const uint8_t color = c.mode == ThreeD ? BandColor(c.z) : 7;
  const std::vector<Pixel> want = c.plotted ? std::vector<Pixel>{{c.px, c.py, color}} : std::vector<Pixel>{};
  EXPECT_EQ(display->Differing(), want);
  // A flat star that stays is where the step took it; (px, py) says where that is.
  const bool respawned = c.mode == ThreeD ? star.Z == 255 : std::tuple(star.X, star.Y) != std::tuple(c.px, c.py);
  EXPECT_EQ(respawned, c.respawned);
}

INSTANTIATE_TEST_SUITE_P(
    StarField, StrictEdges,
    ::testing::Values(EdgeCase{"ThreeDOnLeft", ThreeD, true, -40, 0, 128, false, 0, 0, true},
                      EdgeCase{"ThreeDInsideLeft", ThreeD, true, -39, 0, 128, true, 11, 100, false},
                      EdgeCase{"ThreeDInsideRight", ThreeD, true, 49, 0, 128, true, 99, 100, false},
                      EdgeCase{"ThreeDOnRight", ThreeD, true, 50, 0, 128, false, 0, 0, true},
                      EdgeCase{"ThreeDOnTop", ThreeD, true, 0, -80, 128, false, 0, 0, true},
                      EdgeCase{"ThreeDInsideTop", ThreeD, true, 0, -79, 128, true, 50, 21, false},
                      EdgeCase{"ThreeDInsideBottom", ThreeD, true, 0, 99, 128, true, 50, 199, false},
                      EdgeCase{"ThreeDOnBottom", ThreeD, true, 0, 100, 128, false, 0, 0, true},
                      EdgeCase{"HorizontalOnTop", Horizontal, true, 50, 20, 230, false, 48, 20, false},
                      EdgeCase{"HorizontalInsideTop", Horizontal, true, 50, 21, 230, true, 48, 21, false},
                      EdgeCase{"HorizontalInsideBottom", Horizontal, true, 50, 199, 230, true, 48, 199, false},
                      EdgeCase{"HorizontalOnBottom", Horizontal, true, 50, 200, 230, false, 48, 200, false},
                      EdgeCase{"HorizontalLandsOnLeft", Horizontal, true, 12, 50, 230, false, 10, 50, false},
                      EdgeCase{"HorizontalPassesLeft", Horizontal, true, 11, 50, 230, false, 9, 50, true},
                      EdgeCase{"HorizontalLandsOnRight", Horizontal, false, 98, 50, 230, false, 100, 50, false},
                      EdgeCase{"HorizontalPassesRight", Horizontal, false, 99, 50, 230, false, 101, 50, true},
                      EdgeCase{"VerticalOnLeft", Vertical, true, 10, 50, 230, false, 10, 48, false},
                      EdgeCase{"VerticalInsideLeft", Vertical, true, 11, 50, 230, true, 11, 48, false},
                      EdgeCase{"VerticalInsideRight", Vertical, true, 99, 50, 230, true, 99, 48, false},
                      EdgeCase{"VerticalOnRight", Vertical, true, 100, 50, 230, false, 100, 48, false},
                      EdgeCase{"VerticalLandsOnTop", Vertical, true, 50, 22, 230, false, 50, 20, false},
                      EdgeCase{"VerticalPassesTop", Vertical, true, 50, 21, 230, false, 50, 19, true},
                      EdgeCase{"VerticalLandsOnBottom", Vertical, false, 50, 198, 230, false, 50, 200, false},
                      EdgeCase{"VerticalPassesBottom", Vertical, false, 50, 199, 230, false, 50, 201, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A star that stopped exactly on the edge line is replaced on the next pass.
TEST_F(StarFieldTest, AStarLandingOnTheEdgeRespawnsOnTheNextPass) {
  Ready(Horizontal);
  Put(1, 6, 50, 30);  // 6 pixels per pass at depth 30
  field->Update();
  EXPECT_EQ(field->Star(1).X, 0);
  EXPECT_EQ(field->Star(1).Y, 50);
  field->Update();
  EXPECT_GE(field->Star(1).X, 640);
  EXPECT_LE(field->Star(1).X, 689);
}

// ---- Re-spawns ------------------------------------------------------------

struct Respawn {
  const char* name;
  TStarMode mode;
  bool towards;
  bool colored;
  int32_t x, y, z;  // where every star starts: one step takes it off the area
  int32_t minX, maxX, minY, maxY, minZ, maxZ;
  bool depthColor;  // else a random colour 0..254
};

class Respawns : public StarFieldTest, public ::testing::WithParamInterface<Respawn> {
 protected:
  // Edges (10, 20, 600, 400); count stars, each of which the next pass re-spawns.
  void AllAboutToRespawn(const Respawn& c, int32_t count) {
    field->EdgeLeft = 10;
    field->EdgeTop = 20;
    field->EdgeRight = 600;
    field->EdgeBottom = 400;
    Ready(c.mode, count);
    field->Towards = c.towards;
    field->Colored = c.colored;
    for (int32_t n = 1; n <= count; ++n) Put(n, c.x, c.y, c.z, 7);
  }
};

// With the capacity of stars every value of the ranges shows up, so a range
// that is one too wide or too narrow fails.
TEST_P(Respawns, CoverExactlyTheirRangesAndAreNotPlotted) {
  const Respawn& c = GetParam();
  constexpr int32_t Count = TDGCStarField::Capacity;
  AllAboutToRespawn(c, Count);
  field->Update();

  EXPECT_TRUE(display->Differing().empty());
  int32_t minX = 1 << 30, maxX = -(1 << 30), minY = minX, maxY = maxX, minZ = minX, maxZ = maxX;
  int32_t minColor = 255, maxColor = 0;
  for (int32_t n = 1; n <= Count; ++n) {
    const TStar& s = field->Star(n);
    minX = std::min(minX, s.X), maxX = std::max(maxX, s.X);
    minY = std::min(minY, s.Y), maxY = std::max(maxY, s.Y);
    minZ = std::min(minZ, s.Z), maxZ = std::max(maxZ, s.Z);
    minColor = std::min<int32_t>(minColor, s.Color), maxColor = std::max<int32_t>(maxColor, s.Color);
    if (c.depthColor) {
      ASSERT_EQ(s.Color, BandColor(s.Z)) << n;
    }
  }
  EXPECT_EQ(minX, c.minX);
  EXPECT_EQ(maxX, c.maxX);
  EXPECT_EQ(minY, c.minY);
  EXPECT_EQ(maxY, c.maxY);
  EXPECT_EQ(minZ, c.minZ);
  EXPECT_EQ(maxZ, c.maxZ);
  if (c.depthColor) {
    EXPECT_EQ(maxColor, 244) << "depth 0 takes the first band's colour";
  } else {
    EXPECT_EQ(minColor, 0);
    EXPECT_EQ(maxColor, 254);
  }
}

// The generator replayed from where the pass began gives every star's new
// fields in the order the pass draws them: X, Y, colour, then depth in
// ThreeD (drawn only away from the viewer); X, Y, depth, then colour (drawn
// only when Colored) in the flat modes. Star after star, nothing else drawn.
TEST_P(Respawns, DrawInTheirOrderStarAfterStar) {
  const Respawn& c = GetParam();
  constexpr int32_t Count = 100;
  AllAboutToRespawn(c, Count);
  const uint32_t start = RandSeed;
  field->Update();
  const uint32_t end = RandSeed;

  RandSeed = start;
  for (int32_t n = 1; n <= Count; ++n) {
    TStar want;
    switch (c.mode) {
      case ThreeD:
        want.X = Random(640) - 320;
        want.Y = Random(480) - 240;
        want.Color = uint8_t(Random(255));
        want.Z = c.towards ? 255 : Random(255);
        break;
      case Horizontal:
        want.X = c.towards ? 600 + Random(50) : 10 - Random(50);
        want.Y = 20 + Random(380);
        want.Z = Random(255);
        want.Color = c.colored ? uint8_t(Random(255)) : BandColor(want.Z);
        break;
      case Vertical:
        want.X = 10 + Random(590);
        want.Y = c.towards ? 400 + Random(20) : 20 - Random(20);
        want.Z = Random(255);
        want.Color = c.colored ? uint8_t(Random(255)) : BandColor(want.Z);
        break;
    }
    const TStar& got = field->Star(n);
    ASSERT_EQ(std::tuple(got.X, got.Y, got.Z, int(got.Color)), std::tuple(want.X, want.Y, want.Z, int(want.Color)))
        << "star " << n;
  }
  EXPECT_EQ(RandSeed, end) << "the pass drew more or fewer numbers";
}

INSTANTIATE_TEST_SUITE_P(
    StarField, Respawns,
    ::testing::Values(
        Respawn{"HorizontalTowardsAtTheRight", Horizontal, true, false, 10, 50, 0, 600, 649, 20, 399, 0, 254, true},
        Respawn{"HorizontalAwayAtTheLeft", Horizontal, false, false, 600, 50, 0, -39, 10, 20, 399, 0, 254, true},
        Respawn{"HorizontalColored", Horizontal, true, true, 10, 50, 0, 600, 649, 20, 399, 0, 254, false},
        Respawn{"VerticalTowardsBelow", Vertical, true, false, 50, 20, 0, 10, 599, 400, 419, 0, 254, true},
        Respawn{"VerticalAwayAbove", Vertical, false, false, 50, 400, 0, 10, 599, 1, 20, 0, 254, true},
        Respawn{"VerticalColored", Vertical, false, true, 50, 400, 0, 10, 599, 1, 20, 0, 254, false},
        Respawn{"ThreeDTowardsFar", ThreeD, true, false, 5, 5, 0, -320, 319, -240, 239, 255, 255, false},
        Respawn{"ThreeDAwayAtRandomDepth", ThreeD, false, false, 5, 5, 256, -320, 319, -240, 239, 0, 254, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Depth bands, direction, colours ----------------------------------------

struct Band {
  int32_t z, velocity, step;
};

class DepthBands : public StarFieldTest, public ::testing::WithParamInterface<Band> {};

TEST_P(DepthBands, SetTheFlatStepAndTheThreeDColour) {
  const Band& c = GetParam();
  Ready(Horizontal);
  field->Velocity = c.velocity;
  Put(1, 300, 100, c.z);
  field->Update();
  EXPECT_EQ(field->Star(1).X, 300 - c.step);

  Ready(Vertical);
  field->Velocity = c.velocity;
  Put(1, 300, 200, c.z);
  field->Update();
  EXPECT_EQ(field->Star(1).Y, 200 - c.step);

  if (c.z == 0) return;  // a ThreeD star at depth 0 is re-spawned, not coloured
  Ready(ThreeD);
  field->Velocity = c.velocity;
  Put(1, 0, 0, c.z);
  field->Update();
  EXPECT_EQ(display->Differing(), (std::vector<Pixel>{{320, 240, BandColor(c.z)}}));
}

INSTANTIATE_TEST_SUITE_P(StarField, DepthBands,
                         ::testing::Values(Band{0, 2, 6}, Band{30, 2, 6}, Band{50, 2, 6}, Band{51, 2, 5},
                                           Band{100, 2, 5}, Band{101, 2, 4}, Band{150, 2, 4}, Band{151, 2, 3},
                                           Band{200, 2, 3}, Band{201, 2, 2}, Band{230, 2, 2}, Band{255, 2, 2},
                                           Band{30, 7, 11}, Band{230, 0, 0}));

class ByMode : public StarFieldTest, public ::testing::WithParamInterface<TStarMode> {};

TEST_P(ByMode, ReversingTowardsBetweenPassesReversesTheFlow) {
  Ready(GetParam());
  Put(1, 40, 30, 100);
  field->Update();
  const TStar moved = field->Star(1);
  EXPECT_NE(std::tuple(moved.X, moved.Y, moved.Z), std::tuple(40, 30, 100));
  field->Towards = false;
  field->Update();
  EXPECT_EQ(std::tuple(field->Star(1).X, field->Star(1).Y, field->Star(1).Z), std::tuple(40, 30, 100));
  field->Update();
  const TStar& further = field->Star(1);
  EXPECT_EQ(std::tuple(further.X - 40, further.Y - 30, further.Z - 100),
            std::tuple(40 - moved.X, 30 - moved.Y, 100 - moved.Z));
}

// Each star at its own spot, depth 128 (colour 242, 4 pixels a pass), colour 77.
TEST_P(ByMode, ColoredKeepsOwnColourFlashingChangesItAtEveryPass) {
  const TStarMode mode = GetParam();
  constexpr int32_t Count = 200;
  struct Case {
    bool colored, flashing;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "Colored " << c.colored << " Flashing " << c.flashing);
    Ready(mode, Count);
    field->Colored = c.colored;
    field->Flashing = c.flashing;
    // Where star n starts, and where it is plotted.
    const auto start = [mode](int32_t n) {
      return mode == Horizontal ? TPoint{300, 10 + 2 * n}
             : mode == Vertical ? TPoint{10 + 3 * n, 240}
                                : TPoint{n - 100, 0};
    };
    const auto spot = [mode, start](int32_t n) {
      const TPoint p = start(n);
      return mode == Horizontal ? TPoint{p.X - 4, p.Y}
             : mode == Vertical ? TPoint{p.X, p.Y - 4}
                                : TPoint{p.X + 320, 240};
    };
    for (int32_t n = 1; n <= Count; ++n) Put(n, start(n).X, start(n).Y, 128, 77);
    field->Update();

    int32_t kept = 0;
    for (int32_t n = 1; n <= Count; ++n) {
      const uint8_t color = field->Star(n).Color;
      ASSERT_EQ(display->Back().Pixel(spot(n).X, spot(n).Y), color) << n;
      ASSERT_LE(color, 254) << n;
      kept += color == (mode == ThreeD && !c.colored ? 242 : 77);
    }
    if (c.flashing && !c.colored)
      EXPECT_LT(kept, 10);
    else
      EXPECT_EQ(kept, Count);
  }
}

INSTANTIATE_TEST_SUITE_P(StarField, ByMode, ::testing::Values(Horizontal, Vertical, ThreeD), ModeName);

// A flat star placed at depth 0 keeps the colour 0 until it re-spawns.
TEST_F(StarFieldTest, AFlatStarPlacedAtDepthZeroStaysBlackUntilItRespawns) {
  Ready(Horizontal, 3000);
  int32_t n = 1;
  // Set-up has moved it once; one that re-spawned there lies beyond the right edge.
  const auto placedAtDepthZero = [&](const TStar& s) { return s.Z == 0 && s.X > 6 && s.X < 640 && s.Y > 0; };
  while (n <= 3000 && !placedAtDepthZero(field->Star(n))) ++n;
  ASSERT_LE(n, 3000) << "the seed gives no star of depth 0";
  display->Fill(9);
  field->Update();
  const TStar& star = field->Star(n);
  EXPECT_EQ(display->Back().Pixel(star.X, star.Y), 0);
  while (star.X >= 6) field->Update();
  EXPECT_EQ(star.Color, 0);
  field->Update();
  EXPECT_GE(star.X, 640) << "not re-spawned";
  EXPECT_EQ(star.Color, BandColor(star.Z));
}

// ---- The back buffer ------------------------------------------------------

// Rows wider than the screen: a store at y * width + x would land elsewhere.
TEST_P(ByMode, PlotsThroughTheRowPitch) {
  display = std::make_unique<Display>(1024);
  const TStarMode mode = GetParam();
  Ready(mode);
  ASSERT_EQ(display->Back().Pitch(), 1024);
  Put(1, 300, mode == ThreeD ? 5 : 245, 128, 9);  // all three plot on row 241 or 245
  field->Colored = true;
  field->Update();
  const TPoint at = mode == ThreeD ? TPoint{620, 245} : mode == Horizontal ? TPoint{296, 245} : TPoint{300, 241};
  EXPECT_EQ(display->Differing(), (std::vector<Pixel>{{at.X, at.Y, 9}}));
}

TEST_F(StarFieldTest, UpdateErasesTheEdgeRectangleFirst) {
  field->EdgeLeft = 10;
  field->EdgeTop = 20;
  field->EdgeRight = 100;
  field->EdgeBottom = 200;
  Ready(Horizontal, 0);
  display->Fill(9);
  field->Update();
  EXPECT_EQ(display->Back().Pixel(0, 0), 9) << "erased with the erase off";

  field->Erase = true;
  field->Update();
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const bool inside = x >= 10 && x < 100 && y >= 20 && y < 200;
      ASSERT_EQ(display->Back().Pixel(x, y), inside ? 0 : 9) << x << ", " << y;
    }
}

// The lock is refused after the erase has gone through: erased, nothing moved.
TEST_P(ByMode, AFailedLockSkipsThePassAfterTheErase) {
  Ready(GetParam());
  Put(1, 30, 30, 100, 5);
  field->Erase = true;
  display->Fill(9);
  display->Back().SetLockRefused(true);
  field->Update();
  EXPECT_EQ(display->Differing(), std::vector<Pixel>{});
  EXPECT_EQ(std::tuple(field->Star(1).X, field->Star(1).Y, field->Star(1).Z), std::tuple(30, 30, 100));

  display->Back().SetLockRefused(false);
  field->Update();
  EXPECT_NE(std::tuple(field->Star(1).X, field->Star(1).Y, field->Star(1).Z), std::tuple(30, 30, 100));
}

// A lost page refuses the erase too: that raises and nothing moves; without
// the erase the pass is skipped silently.
TEST_F(StarFieldTest, ALostBackBufferMovesNothing) {
  Ready(Vertical);
  Put(1, 30, 30, 100, 5);
  display->Back().SetLost(true);
  field->Update();
  field->Erase = true;
  EXPECT_THROW(field->Update(), Exception);
  EXPECT_EQ(std::tuple(field->Star(1).X, field->Star(1).Y, field->Star(1).Z), std::tuple(30, 30, 100));
}

// ---- How many stars -------------------------------------------------------

// Whatever lies behind the field must survive a count beyond the array.
struct GuardedField {
  TDGCStarField field;
  std::array<uint8_t, 4096> guard;
};

TEST_F(StarFieldTest, ACountBeyondTheCapacityUsesExactlyTheArray) {
  auto guarded = std::make_unique<GuardedField>();
  guarded->guard.fill(0xA5);
  TDGCStarField& big = guarded->field;
  big.DGCScreen = &display->screen;
  big.NumberOfStars = 20000;
  big.Erase = false;
  display->Back().SetLockRefused(true);
  big.Initialize();
  display->Back().SetLockRefused(false);

  std::vector<TStar> placed;
  for (int32_t n = 1; n <= TDGCStarField::Capacity; ++n) placed.push_back(big.Star(n));
  EXPECT_NE(placed.back().Color + placed.back().X + placed.back().Y, 0) << "the last star was not placed";
  big.Update();
  int32_t moved = 0;
  for (int32_t n = 1; n <= TDGCStarField::Capacity; ++n) moved += big.Star(n).Z != placed[size_t(n - 1)].Z;
  EXPECT_EQ(moved, TDGCStarField::Capacity);
  EXPECT_TRUE(std::all_of(guarded->guard.begin(), guarded->guard.end(), [](uint8_t b) { return b == 0xA5; }));

  // The pass still plots where the screen's size says.
  display->Fill(0);
  big.NumberOfStars = 1;
  big.Star(1) = TStar{10, 10, 128, 9};
  big.Colored = true;
  big.Update();
  EXPECT_EQ(display->Differing(), (std::vector<Pixel>{{330, 250, 9}}));
}

TEST_F(StarFieldTest, NoStarsForZeroOrLess) {
  for (const int32_t count : {0, -1, -10000}) {
    SCOPED_TRACE(count);
    field = std::make_unique<TDGCStarField>();
    Ready(ThreeD, count);
    field->Update();
    EXPECT_TRUE(display->Differing().empty());
    const TStar& first = field->Star(1);
    EXPECT_EQ(std::tuple(first.X, first.Y, first.Z, first.Color), std::tuple(0, 0, 0, uint8_t(0)));
  }
}

// ---- The display going away -------------------------------------------------

TEST_F(StarFieldTest, ForgetsOnlyItsOwnDisplayWhenRemoved) {
  Ready(ThreeD);
  Display other;
  field->Notification(&other.screen);
  EXPECT_EQ(field->DGCScreen, &display->screen);
  field->Notification(&display->screen);
  EXPECT_EQ(field->DGCScreen, nullptr);
  const TStar before = field->Star(1);
  field->Update();
  EXPECT_EQ(field->Star(1).Z, before.Z);
}

}  // namespace
