// The sine tables, the set-up's values and random draws, the palette and the
// background surface.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"

using namespace scenetest;

TEST(SceneSetUp, OpensWithTheFlyByAndTheSetUpValues) {
  // The second argument is the stored speed. The level the scene runs at is one higher, so 2 gives
  // the 3 expected below.
  Scene scene(11, 2);
  scene.Start();
  TKORVANE& f = scene.form;

  EXPECT_TRUE(f.SetUpComplete());
  EXPECT_TRUE(f.DGCScreen1.FlippingEnabled);
  EXPECT_FALSE(f.GdiPageVisible);
  EXPECT_EQ(f.SpeedLevel, 3);
  EXPECT_EQ(f.CycleTicks, 501);
  EXPECT_EQ(f.HullX, 640);
  EXPECT_EQ(f.FlameFrame, 26);
  EXPECT_EQ(f.GlobeX, 0);
  EXPECT_EQ(f.RestTicks, 0);
  EXPECT_EQ(f.StarFieldChoice, 1);
  // Centres a banner 556 wide on column 340: 340 - 278 = 62.
  EXPECT_EQ(f.BannerX, 340 - 556 / 2);
  EXPECT_EQ(f.BannerY, 5);
  EXPECT_EQ(f.BouncerX, 150);
  EXPECT_EQ(f.BouncerY, 200.0);
  EXPECT_EQ(f.BouncerSpeedX, 3);
  EXPECT_EQ(f.BouncerDirX, 1);
  EXPECT_EQ(f.BouncerDirY, 1);
  EXPECT_EQ(f.BouncerImage, 25);
  EXPECT_EQ(f.PanelDirY, 1);
  EXPECT_EQ(f.FooterSway, 0);
  EXPECT_EQ(f.FooterSwayStep, 1);
  EXPECT_EQ(f.SpeedDisplayTicks, 0);
  EXPECT_EQ(f.ScrollPhaseY, 90);
  EXPECT_EQ(f.BannerSeqLast, 38);
  // The first 30 entries run 1, 2, 3 ten times over. From entry 30 the number climbs by one each
  // step, from 30 - 26 = 4 to 12 at entry 38, the last.
  for (int32_t i = 0; i < 39; ++i) EXPECT_EQ(f.BannerSequence[size_t(i)], i < 30 ? i % 3 + 1 : i - 26) << i;
  for (TDGCStarField* field : {&f.DGCStarField1, &f.DGCStarField2, &f.DGCStarField3}) {
    EXPECT_EQ(field->Velocity, 3);
    EXPECT_FALSE(field->Erase);
  }
  EXPECT_EQ(f.DGCStarField1.StarMode, ThreeD);
  EXPECT_EQ(f.DGCStarField2.StarMode, Horizontal);
  EXPECT_EQ(f.DGCStarField3.StarMode, Vertical);
  // FadeOut(1), the flip, FadeIn(100).
  EXPECT_EQ(scene.backend.Display.Presents(), 2 + 1 + 101);
}

TEST(SceneSetUp, StartingSpeedFollowsTheStore) {
  struct Case {
    std::optional<int32_t> stored;
    int32_t level;
  };
  // The stored number is held to 0..5 and then raised by one, so -7 gives 1 and 9 gives 6. With no
  // value stored the level is 4, as for a stored 3.
  for (const Case& c : {Case{std::nullopt, 4}, Case{-7, 1}, Case{0, 1}, Case{3, 4}, Case{5, 6}, Case{9, 6}}) {
    Scene scene(1, c.stored);
    scene.Start();
    EXPECT_EQ(scene.form.SpeedLevel, c.level) << (c.stored ? *c.stored : -99);
  }
  Scene asString(1);
  asString.backend.Registry.CreateKey("Software\\Velthorn");
  // The value has to be in the registry before Start, because the set-up is what reads it. Here it
  // is the text "3" with its terminator instead of a number.
  asString.backend.Registry.WriteValue("Software\\Velthorn", "Speed", RegValue{RegSz, {'3', 0}});
  asString.Start();
  EXPECT_EQ(asString.form.SpeedLevel, 4);
}

TEST(SceneSetUp, SineTablesAreExactAtTheTies) {
  Scene scene;
  scene.Start();
  const TKORVANE& f = scene.form;
  EXPECT_EQ(f.ScrollTable[90], 70);
  EXPECT_EQ(f.ScrollTable[270], -70);
  EXPECT_EQ(f.ColumnWaveTable[90], 77);
  EXPECT_EQ(f.ScrollTable[0], 0);
  EXPECT_EQ(f.ScrollTable[180], 0);
  // Halves go to the even neighbour: 35 * 0.5 = 17.5 becomes 18, but 77 * 0.5 = 38.5 becomes 38. A
  // sine a hair off one half would tip these ties, for instance 17.4999 to 17 or -38.5001 to -39.
  for (int32_t i : {30, 150}) {
    EXPECT_EQ(f.WobbleTable[size_t(i)], 18);
    EXPECT_EQ(f.ColumnWaveTable[size_t(i)], 38);
    EXPECT_EQ(f.ScrollTable[size_t(i)], 35);
  }
  for (int32_t i : {210, 330}) {
    EXPECT_EQ(f.WobbleTable[size_t(i)], -18);
    EXPECT_EQ(f.ColumnWaveTable[size_t(i)], -38);
  }
  EXPECT_EQ(f.WobbleTable[45], 25);  // 24.75
  EXPECT_EQ(f.ScrollTable[1], 1);    // 1.22
  EXPECT_EQ(f.ScrollTable[359], -1);
}

TEST(SceneSetUp, WobbleIs35AfterSetUpAnd63AfterALaterActivation) {
  Scene scene;
  scene.Start();
  EXPECT_EQ(scene.form.WobbleTable[90], 35);
  // Moved off 90 so that the last check shows the activation resetting it.
  scene.form.ScrollPhaseY = 17;
  scene.app.Deactivate();
  scene.app.Activate();
  EXPECT_EQ(scene.form.WobbleTable[90], 63);
  // 63 * 0.5 = 31.5, again a tie that goes to the even 32.
  EXPECT_EQ(scene.form.WobbleTable[30], 32);
  EXPECT_EQ(scene.form.WobbleTable[330], -32);
  EXPECT_EQ(scene.form.ScrollPhaseY, 90);
}

// Replays the generator from where the third star field leaves it.
TEST(SceneSetUp, RandomDrawsComeInTheirOrder) {
  for (uint32_t seed : {1u, 99u, 123456u, 4000000000u}) {
    Scene scene(seed, 5);
    scene.Start();
    const TKORVANE& f = scene.form;

    // The replica has the third star field's mode and screen, so its Initialize uses up the same
    // draws. From here on each Random and RandomSign call must match one in the set-up, in the
    // same order; one extra or missing call shifts every later value.
    SetRandomizeBase(seed + 3);
    TDGCStarField replica;
    replica.StarMode = Vertical;
    replica.DGCScreen = &scene.form.DGCScreen1;
    replica.Initialize();

    // The sign is drawn in a statement of its own because C++ does not fix which operand of a
    // product is evaluated first. The result is -5..-1 or 1..5.
    const auto signed5 = [] {
      int32_t sign = RandomSign();
      return sign * (Random(5) + 1);
    };
    const int32_t a = Random(7) + 13;
    const int32_t b = Random(4) + 20;
    EXPECT_EQ(f.FloaterAImage, a);
    EXPECT_EQ(f.FloaterBImage, b);
    // Positions are ten times the pixel value. EXPECT_EQ evaluates its arguments once, so a draw
    // inside it advances the generator once.
    EXPECT_EQ(f.FloaterAX, (Random(320 - SceneSizes[a].Width) + 300) * 10);
    EXPECT_EQ(f.FloaterAY, Random(460 - SceneSizes[a].Height) * 10);
    // The absolute value keeps the range positive for a picture wider than 320. A draw of 12 gives
    // 120 and is lifted to 200; a draw of 25 gives 250 and stands.
    EXPECT_EQ(f.FloaterBX, std::max(200, Random(std::abs(320 - SceneSizes[b].Width)) * 10));
    EXPECT_EQ(f.FloaterBY, std::max(200, Random(460 - SceneSizes[b].Height) * 10));
    EXPECT_EQ(f.FloaterAVelX, signed5());
    EXPECT_EQ(f.FloaterAVelY, signed5());
    EXPECT_EQ(f.FloaterBVelX, signed5());
    EXPECT_EQ(f.FloaterBVelY, signed5());
    EXPECT_EQ(f.DGCScreen1.PaletteCycleStep(), 5 * RandomSign());
    int32_t sign = RandomSign();
    EXPECT_EQ(f.ScrollStepX, sign * (Random(2) + 1));
    sign = RandomSign();
    EXPECT_EQ(f.ScrollStepY, sign * (Random(2) + 1));
    // The checks above are EXPECTs, so a mismatch does not skip this reset of the base.
    SetRandomizeBase(std::nullopt);
  }
}

TEST(SceneSetUp, FloaterBStartsAtLeast200AndTheWidePictureAt200) {
  bool sawWide = false;
  for (uint32_t seed = 0; seed < 60; ++seed) {
    Scene scene(seed * 7919);
    scene.Start();
    for (int32_t cycle = 0; cycle < 4; ++cycle) {
      const TKORVANE& f = scene.form;
      EXPECT_GE(f.FloaterBX, 200);
      EXPECT_GE(f.FloaterBY, 200);
      EXPECT_GE(f.FloaterAX, 3000);
      // The highest draw is 319 - width; adding 300 gives 619 - width, then times ten.
      EXPECT_LE(f.FloaterAX, (619 - SceneSizes[f.FloaterAImage].Width) * 10);
      if (f.FloaterBImage == 22) {
        sawWide = true;
        EXPECT_EQ(f.FloaterBX, 200);
      }
      // Restarting after the checks lets the first pass look at the set-up's own draws.
      scene.form.RestartCycle();
    }
  }
  // Without this the check on image 22 could pass by never running.
  EXPECT_TRUE(sawWide);
}

TEST(SceneSetUp, PaletteRampsAndCycle) {
  Scene scene;
  scene.Start();
  TDGCScreen& screen = scene.form.DGCScreen1;
  const TPaletteEntries& stored = screen.StoredPalette();
  const TPaletteEntries& hardware = screen.Palette()->Entries();
  for (int32_t c = 0; c <= 81; ++c) {
    EXPECT_EQ(stored[size_t(158 + c)], (TPaletteEntry{uint8_t(3 * c), 0, 0, 0})) << c;
  }
  EXPECT_EQ(stored[240], (TPaletteEntry{255, 255, 0, 0}));
  EXPECT_EQ(hardware[158], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(hardware[159], (TPaletteEntry{40, 10, 20, 0}));
  // The ramp climbs for 40 entries from 159 to its peak at 199, fractions dropped: 39 steps up,
  // green is 10 + 50 * 39 / 40 = 58.75, stored as 58.
  EXPECT_EQ(hardware[198], (TPaletteEntry{235, 58, 117, 0}));
  EXPECT_EQ(hardware[199], (TPaletteEntry{240, 60, 120, 0}));
  EXPECT_EQ(hardware[239], (TPaletteEntry{40, 10, 20, 0}));
  EXPECT_EQ(std::abs(screen.PaletteCycleStep()), 5);

  // A flip shows its frame, then the cycle moves the ramp by five entries.
  const TPaletteEntry first = hardware[159];
  scene.Frame();
  // The cycle is 80 entries long, so a step of -5 takes 159 to 154, which wraps to 234.
  const int32_t to = screen.PaletteCycleStep() > 0 ? 164 : 234;
  EXPECT_EQ(scene.backend.Display.Palette()[159], first);
  EXPECT_EQ(hardware[size_t(to)], first);
}

// The background built independently: stripes, then each pass reading a copy
// of the surface as it stood before each one-line move.
TEST(SceneSetUp, BackgroundIsStripesBentByTwoBlockMovePasses) {
  Scene scene;
  scene.Start();
  const TKORVANE& f = scene.form;
  ASSERT_NE(f.BackgroundSurface, nullptr);
  const TDGCSurface& bg = *f.BackgroundSurface;
  ASSERT_EQ(bg.Width(), 800);
  ASSERT_EQ(bg.Height(), 600);

  std::vector<std::vector<uint8_t>> model(600, std::vector<uint8_t>(800, 0));
  // Column 799 gets no stripe and stays 0; neither pass below writes to it or reads from it.
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 799; ++x) model[size_t(y)][size_t(x)] = uint8_t(159 + y % 80);
  EXPECT_EQ(model[0][0], 159);
  EXPECT_EQ(model[79][0], 238);
  EXPECT_EQ(model[80][0], 159);

  // Columns go first, since the row pass shifts what this one leaves. Row 599 is outside both
  // passes.
  for (int32_t x = 0; x <= 798; ++x) {
    const int32_t v = f.ColumnWaveTable[size_t(x % 360)];
    // The copy matters where source and target overlap. In column 90, moved down by 77, row 77
    // takes row 0's pixel, and row 154 must still get row 77's old one.
    std::vector<uint8_t> column(600);
    for (int32_t y = 0; y < 600; ++y) column[size_t(y)] = model[size_t(y)][size_t(x)];
    if (v > 0)
      for (int32_t y = 0; y < 599 - v; ++y) model[size_t(y + v)][size_t(x)] = column[size_t(y)];
    else
      for (int32_t y = -v; y < 599; ++y) model[size_t(y + v)][size_t(x)] = column[size_t(y)];
  }
  for (int32_t y = 0; y <= 598; ++y) {
    // Row 90 moves right by 35 and keeps its columns 0..34; row 270 moves left by 35 and keeps
    // 764..798.
    const int32_t v = f.WobbleTable[size_t(y % 360)];
    const std::vector<uint8_t> row = model[size_t(y)];
    if (v > 0)
      for (int32_t x = 0; x < 799 - v; ++x) model[size_t(y)][size_t(x + v)] = row[size_t(x)];
    else
      for (int32_t x = -v; x < 799; ++x) model[size_t(y)][size_t(x + v)] = row[size_t(x)];
  }

  // Counted first, so a wrong background gives one failure instead of up to 480,000.
  int64_t mismatches = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) mismatches += bg.Pixel(x, y) != model[size_t(y)][size_t(x)];
  EXPECT_EQ(mismatches, 0);
  // Column 0 and row 0 have no shift: the first stripe is untouched there.
  EXPECT_EQ(bg.Pixel(0, 0), 159);
  // Column 90 moved down by 77: its top keeps the stripes it had.
  EXPECT_EQ(bg.Pixel(90, 0), 159);
}

TEST(SceneSetUp, FailureLeavesTheLoopOffAndInputStillEnds) {
  // The shortened library makes the set-up fail; Start still returns, and the failure shows as one
  // beep.
  const std::vector<uint8_t> short_library = FakeLibrary(13);
  Scene scene(3, std::nullopt, short_library);
  scene.Start();
  EXPECT_FALSE(scene.form.SetUpComplete());
  EXPECT_FALSE(scene.form.DGCScreen1.FlippingEnabled);
  EXPECT_EQ(scene.backend.Os.Beeps, 1);
  EXPECT_FALSE(scene.Frame());

  scene.form.FormKeyPress('x');
  EXPECT_TRUE(scene.form.Closed());
  EXPECT_TRUE(scene.app.Terminated());
}
