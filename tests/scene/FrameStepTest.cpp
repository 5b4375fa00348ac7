// The frame step: phases, the settle test and rest, the restart, speed 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "SceneFixture.h"
#include "tests/support/AllocationCount.h"

using namespace scenetest;

TEST(FrameStep, EachFrameTogglesThePageFlagAndSways) {
  Scene scene;
  scene.Start();
  std::vector<int32_t> sway;
  for (int32_t n = 1; n <= 22; ++n) {
    EXPECT_TRUE(scene.Frame());
    EXPECT_EQ(scene.form.GdiPageVisible, n % 2 == 1);
    sway.push_back(scene.form.FooterSway);
  }
  const std::vector<int32_t> expected = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -4, -3, -2, -1, 0, 1, 2};
  EXPECT_EQ(sway, expected);
}

TEST(FrameStep, PhaseSwitchesInTheFrameThatReaches500) {
  Scene scene;
  scene.Start();
  scene.EnterFloatingPhase();
  TKORVANE& f = scene.form;
  f.CycleTicks = 499;
  f.BannerSeqAccum = 0;
  f.DGCStarField2.Towards = true;
  scene.Frame();
  EXPECT_EQ(f.CycleTicks, 500);
  // Still the floating phase with its own field (2 after the first restart)...
  EXPECT_EQ(f.BannerSeqAccum, f.SpeedLevel);
  EXPECT_TRUE(f.DGCStarField2.Towards);
  EXPECT_EQ(f.HullX, 640);
  // ...but the globe is already drawn.
  EXPECT_GT(scene.CountShown(ImageIndex(SceneImage::Globe)), 0);

  scene.Frame();
  EXPECT_FALSE(f.DGCStarField2.Towards);
  EXPECT_EQ(f.HullX, 640 - f.SpeedLevel);
  EXPECT_EQ(f.BannerSeqAccum, f.SpeedLevel);
}

TEST(FrameStep, FloatingPhaseShowsNoGlobeNoBackground) {
  Scene scene;
  scene.Start();
  scene.EnterFloatingPhase();
  scene.Frame();
  EXPECT_EQ(scene.CountShown(ImageIndex(SceneImage::Globe)), 0);
  EXPECT_EQ(scene.CountShown(ImageIndex(SceneImage::Hull)), 0);
  for (int32_t index = TKORVANE::CycledFirst; index <= TKORVANE::CycledLast; ++index)
    EXPECT_EQ(scene.CountShown(uint8_t(index)), 0);
}

TEST(FrameStep, BackgroundWindowFromTheFrameTheHullPasses470) {
  Scene scene(5, 5);
  scene.Start();
  TKORVANE& f = scene.form;
  int32_t previousStart = f.HullX + 640;
  for (int32_t n = 0; n < 2000; ++n) {
    const int32_t phaseX = f.ScrollPhaseX, hullRightAtStart = f.HullX + 640;
    scene.Frame();
    if (f.ScrollPhaseX != phaseX) break;
    previousStart = hullRightAtStart;
  }
  // The first frame with the window began with HullRight < 470, the one before not.
  EXPECT_GE(previousStart, 470);
  EXPECT_LT(f.HullX + 640 + 2 * f.SpeedLevel, 470);
  int64_t stripes = 0;
  for (int32_t index = TKORVANE::CycledFirst; index <= TKORVANE::CycledLast; ++index)
    stripes += scene.CountShown(uint8_t(index));
  // The stand-in hull is opaque up to x 470: the window shows right of it.
  EXPECT_GT(stripes, 160 * 450);
  // Rows above 15 stay black behind the stars and the hull.
  for (int32_t x = 0; x < 640; x += 7) EXPECT_LT(scene.Shown(x, 5), 159);
}

// A background of scattered values shows which part of it the window copies:
// (ScrollTable[phase X] + 85, ScrollTable[phase Y] + 75) to (+725, +525), to
// rows 15..464, rows 465..479 staying black. Each phase wraps once into 0..359.
TEST(FrameStep, BackgroundWindowCopiesItsRectangleAndWrapsItsPhases) {
  Scene scene(5, 0);  // level 1: the hull moves 4 pixels a frame
  scene.Start();
  TKORVANE& f = scene.form;
  // Nothing in front of the window: no stars, hull and flames just past the
  // left edge (the hull's right edge stays above -100, so no panel), the
  // globe off to the right.
  f.DGCStarField2.NumberOfStars = 0;
  f.GlobeX = 1000;
  TDGCSurface& background = *f.BackgroundSurface;
  std::minstd_rand values(17);
  for (int32_t y = 0; y < background.Height(); ++y)
    for (int32_t x = 0; x < background.Width(); ++x) background.Row(y)[x] = uint8_t(1 + values() % 255);

  struct Case {
    int32_t phaseX, stepX, wantX;
    int32_t phaseY, stepY, wantY;
  };
  // 90 and 270 are the table's ends, +70 and -70: the window at its far sides.
  for (const Case& c : {Case{100, 1, 101, 200, -2, 198}, Case{358, 2, 0, 1, -2, 359}, Case{359, 1, 0, 0, -1, 359},
                        Case{357, 2, 359, 358, 1, 359}, Case{1, -1, 0, 2, -2, 0}, Case{88, 2, 90, 269, 1, 270},
                        Case{271, -1, 270, 91, -1, 90}}) {
    SCOPED_TRACE(testing::Message() << "phases " << c.phaseX << ", " << c.phaseY);
    f.HullX = -95 - 640;
    f.ScrollPhaseX = c.phaseX;
    f.ScrollStepX = c.stepX;
    f.ScrollPhaseY = c.phaseY;
    f.ScrollStepY = c.stepY;
    ASSERT_TRUE(scene.Frame());
    ASSERT_EQ(f.ScrollPhaseX, c.wantX);
    ASSERT_EQ(f.ScrollPhaseY, c.wantY);
    const int32_t left = f.ScrollTable[size_t(c.wantX)] + 85, top = f.ScrollTable[size_t(c.wantY)] + 75;
    int64_t wrong = 0;
    std::string first;
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) {
        const bool window = y >= 15 && y < 465;
        const uint8_t want = window ? background.Pixel(left + x, top + y - 15) : 0;
        if (scene.Shown(x, y) == want) continue;
        if (wrong++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << "first at " << first;
  }
}

TEST(FrameStep, SettleRaisesRestTicksTo2AndTheRestartComesAt51) {
  Scene scene(21, 5);
  scene.Start();
  TKORVANE& f = scene.form;
  ASSERT_GT(scene.FramesUntil([&] { return f.RestTicks != 0; }, 3000), 0);
  EXPECT_EQ(f.RestTicks, 2);
  EXPECT_NE(f.PanelDropTicks, 0);
  EXPECT_LE(f.PanelSpeedY, 0);
  EXPECT_LT(std::abs(f.PanelFloatY), 1);
  const int32_t panelY = f.PanelY, globeX = f.GlobeX;
  for (int32_t n = 0; n < 48; ++n) scene.Frame();
  EXPECT_EQ(f.RestTicks, 50);
  EXPECT_EQ(f.PanelY, panelY);
  EXPECT_EQ(f.GlobeX, globeX);
  scene.Frame();
  EXPECT_EQ(f.RestTicks, 0);
  EXPECT_EQ(f.CycleTicks, 0);
  EXPECT_EQ(f.StarFieldChoice, 2);
}

TEST(FrameStep, RestartCycleAssignsAndRotatesTheFieldChoice) {
  Scene scene(4, 3);
  scene.Start();
  TKORVANE& f = scene.form;
  std::vector<int32_t> choices;
  for (int32_t n = 0; n < 4; ++n) {
    f.HullX = -5000;
    f.CycleTicks = 812;
    f.RestTicks = 51;
    f.GlobeX = 9;
    f.PanelX = 33;
    f.PanelDropTicks = 7;
    f.PanelFloatY = 0.5;
    f.PanelDirY = -1;
    f.PanelSpeedY = -0.1;
    f.PanelStepY = 2.0;
    f.DGCStarField2.Velocity = 1;
    f.BouncerX = 77;
    f.BannerSeqPos = 12;
    f.FlameFrame = 27;
    f.RestartCycle();
    choices.push_back(f.StarFieldChoice);
    EXPECT_EQ(f.HullX, 640);
    EXPECT_EQ(f.CycleTicks, 0);
    EXPECT_EQ(f.RestTicks, 0);
    EXPECT_EQ(f.GlobeX, 0);
    EXPECT_EQ(f.PanelX, 0);
    EXPECT_EQ(f.PanelDropTicks, 0);
    EXPECT_EQ(f.PanelFloatY, 0.0);
    EXPECT_EQ(f.PanelDirY, 1);
    EXPECT_EQ(f.PanelSpeedY, 0.0);
    EXPECT_EQ(f.PanelStepY, 0.0);
    EXPECT_EQ(f.DGCStarField2.Velocity, 4);
    EXPECT_EQ(f.BouncerX, 77);
    EXPECT_EQ(f.BannerSeqPos, 12);
    EXPECT_EQ(f.FlameFrame, 27);
    EXPECT_GE(f.FloaterAImage, 13);
    EXPECT_LE(f.FloaterAImage, 19);
    EXPECT_GE(f.FloaterBImage, 20);
    EXPECT_LE(f.FloaterBImage, 23);
    for (int32_t v : {f.FloaterAVelX, f.FloaterAVelY, f.FloaterBVelX, f.FloaterBVelY}) {
      EXPECT_GE(std::abs(v), 1);
      EXPECT_LE(std::abs(v), 5);
    }
    EXPECT_EQ(std::abs(f.DGCScreen1.PaletteCycleStep()), 5);
  }
  EXPECT_EQ(choices, (std::vector<int32_t>{2, 3, 1, 2}));

  // At level 0 the horizontal field keeps its slowed velocity.
  f.SpeedLevel = 0;
  f.DGCStarField2.Velocity = 1;
  f.RestartCycle();
  EXPECT_EQ(f.DGCStarField2.Velocity, 1);
}

TEST(FrameStep, RestartDrawsTowardsThenCycleThenScrollThenPictures) {
  Scene scene(8, 3);
  scene.Start();
  TKORVANE& f = scene.form;
  const uint32_t before = RandSeed;
  f.RestartCycle();
  const uint32_t after = RandSeed;

  RandSeed = before;
  EXPECT_EQ(f.DGCStarField1.Towards, RandomBool());
  EXPECT_EQ(f.DGCStarField2.Towards, RandomBool());
  EXPECT_EQ(f.DGCStarField3.Towards, RandomBool());
  EXPECT_EQ(f.DGCScreen1.PaletteCycleStep(), 5 * RandomSign());
  int32_t sign = RandomSign();
  EXPECT_EQ(f.ScrollStepX, sign * (Random(2) + 1));
  sign = RandomSign();
  EXPECT_EQ(f.ScrollStepY, sign * (Random(2) + 1));
  const int32_t a = 13 + Random(7);
  const int32_t b = 20 + Random(4);
  EXPECT_EQ(f.FloaterAImage, a);
  EXPECT_EQ(f.FloaterBImage, b);
  EXPECT_EQ(f.FloaterAX, (300 + Random(320 - SceneSizes[a].Width)) * 10);
  EXPECT_EQ(f.FloaterAY, Random(460 - SceneSizes[a].Height) * 10);
  Random(1);
  Random(1);
  for (int32_t n = 0; n < 4; ++n) {
    Random(2);
    Random(5);
  }
  EXPECT_EQ(RandSeed, after);
}

// What level 0 freezes, and what keeps going.
TEST(FrameStep, SpeedZeroFreezesTheCycleButNotStarsFlamesSwayOrPalette) {
  Scene scene(9, 3);
  scene.Start();
  TKORVANE& f = scene.form;
  // Into the fly-by with the background shown and flames burning.
  ASSERT_GT(scene.FramesUntil([&] { return f.HullX + 640 < 300; }, 2000), 0);
  f.SpeedLevel = 0;
  const int32_t hullX = f.HullX, ticks = f.CycleTicks, globe = f.GlobeX;
  const int32_t phaseX = f.ScrollPhaseX, flame = f.FlameFrame, sway = f.FooterSway;
  const int32_t starX = f.DGCStarField2.Star(1).X;
  const TPaletteEntry cycled = scene.backend.Display.Palette()[170];
  scene.Frame();
  EXPECT_EQ(f.HullX, hullX);
  EXPECT_EQ(f.CycleTicks, ticks);
  EXPECT_EQ(f.GlobeX, globe);
  EXPECT_NE(f.ScrollPhaseX, phaseX);
  EXPECT_NE(f.FlameFrame, flame);
  EXPECT_NE(f.FooterSway, sway);
  EXPECT_NE(f.DGCStarField2.Star(1).X, starX);
  EXPECT_NE(scene.backend.Display.Palette()[170], cycled);

  // The floating phase stands still too.
  scene.EnterFloatingPhase();
  for (int32_t n = 0; n < 6; ++n) f.FormKeyPress('-');
  EXPECT_EQ(f.BouncerSpeedX, 0);
  scene.Frame();
  const int32_t ax = f.FloaterAX, by = f.FloaterBY, bx = f.BouncerX, pos = f.BannerSeqPos;
  const double bouncerY = f.BouncerY;
  for (int32_t n = 0; n < 30; ++n) scene.Frame();
  EXPECT_EQ(f.FloaterAX, ax);
  EXPECT_EQ(f.FloaterBY, by);
  EXPECT_EQ(f.BouncerX, bx);
  EXPECT_EQ(f.BouncerY, bouncerY);
  EXPECT_EQ(f.BannerSeqPos, pos);
  EXPECT_EQ(f.CycleTicks, 0);
  EXPECT_GT(scene.CountShown(ImageIndex(SceneImage::GravityPicture)), 0);
}

TEST(FrameStep, RestHoldsAtSpeedZero) {
  Scene scene(21, 5);
  scene.Start();
  TKORVANE& f = scene.form;
  ASSERT_GT(scene.FramesUntil([&] { return f.RestTicks != 0; }, 3000), 0);
  f.SpeedLevel = 0;
  for (int32_t n = 0; n < 100; ++n) scene.Frame();
  EXPECT_EQ(f.RestTicks, 2);
  EXPECT_NE(f.CycleTicks, 0);
}

TEST(FrameStep, AFailedFrameKeepsThePageFlagWithTheRealFlips) {
  Scene scene;
  scene.Start();
  scene.Frame();
  const bool visible = scene.form.GdiPageVisible;
  const int64_t presents = scene.backend.Display.Presents();
  scene.Back().Canvas();  // holds the device context: the frame's first fill fails
  EXPECT_FALSE(scene.Frame());
  EXPECT_EQ(scene.form.GdiPageVisible, visible);
  EXPECT_EQ(scene.backend.Display.Presents(), presents);
  EXPECT_EQ(scene.backend.Os.Beeps, 1);
  scene.Back().Canvas()->Release();
  EXPECT_TRUE(scene.Frame());
  EXPECT_EQ(scene.form.GdiPageVisible, !visible);
}

// The frame step draws, but the flip after it fails (the front page's device
// context is held): no page changed sides, so the flag turns back.
TEST(FrameStep, AFailedFlipKeepsThePageFlagWithTheRealFlips) {
  Scene scene;
  scene.Start();
  scene.Frame();
  const bool visible = scene.form.GdiPageVisible;
  const int64_t presents = scene.backend.Display.Presents();
  scene.form.DGCScreen1.FrontBuffer()->Canvas();
  EXPECT_FALSE(scene.Frame());
  EXPECT_EQ(scene.form.GdiPageVisible, visible);
  EXPECT_EQ(scene.backend.Display.Presents(), presents);
  EXPECT_EQ(scene.backend.Os.Beeps, 1);
  scene.form.DGCScreen1.FrontBuffer()->Canvas()->Release();
  EXPECT_TRUE(scene.Frame());
  EXPECT_EQ(scene.form.GdiPageVisible, !visible);
}

// The frame loop with display operations failing at random frames over a
// whole cycle: each failed frame is skipped with one beep and shows nothing,
// the next one runs, and the page flag follows the pages really shown.
TEST(SceneFaultTest, FramesFailingAtRandomAreSkippedAndThePageFlagKeepsStep) {
  Scene scene;
  scene.Start();
  ASSERT_TRUE(scene.form.SetUpComplete());
  std::mt19937 random(424242);
  int failed = 0;
  bool visible = scene.form.GdiPageVisible;
  // Long enough to pass through the fly-by, the floating pictures and the rest.
  for (int32_t n = 0; n < 6000; ++n) {
    const int64_t presents = scene.backend.Display.Presents();
    const int beeps = scene.backend.Os.Beeps;
    const bool fail = std::uniform_int_distribution<int>(0, 19)(random) == 0;
    // Holding the back buffer's device context makes the frame's first drawing fail.
    if (fail) scene.Back().Canvas();
    const bool flipped = scene.Frame();
    if (fail) scene.Back().Canvas()->Release();
    if (fail) {
      ++failed;
      ASSERT_FALSE(flipped) << "frame " << n;
      ASSERT_EQ(scene.backend.Display.Presents(), presents) << "frame " << n;
      ASSERT_EQ(scene.backend.Os.Beeps, beeps + 1) << "frame " << n;
    } else if (flipped) {
      ASSERT_EQ(scene.backend.Display.Presents(), presents + 1) << "frame " << n;
      ASSERT_EQ(scene.backend.Os.Beeps, beeps) << "frame " << n;
      visible = !visible;
    }
    ASSERT_EQ(scene.form.GdiPageVisible, visible) << "frame " << n;
  }
  EXPECT_GT(failed, 200);
  // The loop is still on after all that.
  EXPECT_TRUE(scene.form.DGCScreen1.FlippingEnabled);
  EXPECT_TRUE(scene.Frame());
}

// A frame step allocates nothing, whichever part of the cycle it draws.
TEST(FrameStep, AllocatesNothingPerFrame) {
  Scene scene(6, 5);
  scene.Start();
  TKORVANE& f = scene.form;
  f.FormKeyPress('-');  // the speed line's texts too
  // A whole cycle and a half: fly-by, panel, rest, floating pictures, fly-by.
  int64_t counted = 0, frames = 0;
  for (int32_t n = 0; n < 2500; ++n) {
    if (n % 25 == 0) f.SpeedDisplayTicks = 20;
    const bool warm = n >= 5;  // the glyph cache fills in the first frames
    const int64_t before = AllocationCount();
    f.DGCScreen1Flip();
    if (warm) {
      counted += AllocationCount() - before;
      ++frames;
    }
    f.DGCScreen1.Flip();
  }
  EXPECT_EQ(counted, 0) << "over " << frames << " frames";
  // The counter is live: the first glyph of a new size does allocate.
  const int64_t before = AllocationCount();
  scene.Back().Canvas()->Font.Size = 31;
  scene.Back().Canvas()->TextOut(0, 0, "A");
  scene.Back().Canvas()->Release();
  EXPECT_GT(AllocationCount() - before, 0);
  EXPECT_GT(f.StarFieldChoice, 1);  // a restart happened
}
