// The hull crossing, the globe and the panel's slide, drop and bounces.
#include <gtest/gtest.h>

#include "SceneFixture.h"

using namespace scenetest;

TEST(FlyBy, HullSpeedsUpAndTheStarsRush) {
  Scene scene(2, 2);  // level 3
  scene.Start();
  TKORVANE& f = scene.form;
  struct Stage {
    int32_t hullRight;
    int32_t step;
  };
  for (const Stage& s : {Stage{600, 3}, Stage{480, 3}, Stage{400, 6}, Stage{200, 12}, Stage{-300, 12}}) {
    f.HullX = s.hullRight - 640;
    scene.Frame();
    EXPECT_EQ(f.HullX, s.hullRight - 640 - s.step) << s.hullRight;
  }
}

TEST(FlyBy, FlamesBurnBelow490AndCycle26To28) {
  Scene scene(2, 2);
  scene.Start();
  TKORVANE& f = scene.form;
  f.HullX = 491 - 640;
  scene.Frame();
  EXPECT_EQ(f.FlameFrame, 26);
  EXPECT_EQ(scene.CountShown(ImageIndex(26)), 0);
  std::vector<int32_t> frames;
  for (int32_t n = 0; n < 5; ++n) {
    scene.Frame();
    frames.push_back(f.FlameFrame);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{27, 28, 26, 27, 28}));
  // The hull is drawn over the flames; what sticks out behind it shows.
  EXPECT_GT(scene.CountShown(ImageIndex(27)), 0);
  EXPECT_EQ(f.FlameX, f.HullX + 3 + 640 - 10);
}

TEST(FlyBy, WobbleIndexFollowsThePositionAndStaysInRange) {
  Scene scene(2, 2);
  scene.Start();
  TKORVANE& f = scene.form;
  for (int32_t hullX : {-1, -999, -1000, -1001, -123456}) {
    f.HullX = hullX;
    f.FlameFrame = 26;
    ASSERT_NO_THROW(f.FlyByPhaseStep()) << hullX;
  }
  // HullX -500: k = 1000 mod 360 = 280, wobble Round(35 sin 280) = -34, so the top edge is -34.
  f.HullX = -500;
  scene.Back().EraseRect(Rect(0, 0, 640, 480), 0);
  f.FlyByPhaseStep();
  EXPECT_EQ(scene.Back().Pixel(100, 480 - 35), ImageIndex(0));
  EXPECT_EQ(scene.Back().Pixel(100, 480 - 34), 0);
}

TEST(FlyBy, PanelSequenceFromGlobeRollToDrop) {
  Scene scene(13, 5);  // level 6
  scene.Start();
  TKORVANE& f = scene.form;
  ASSERT_GT(scene.FramesUntil([&] { return f.HullX + 640 < -100; }, 1000), 0);
  // The panel shows at its rest place in the first frame after the hull has gone.
  EXPECT_EQ(f.PanelX, 0);
  EXPECT_GT(scene.CountShown(240), 0);

  ASSERT_GT(scene.FramesUntil([&] { return f.GlobeX > 1000; }, 3000), 0);
  EXPECT_LE(f.PanelX, 1);  // the slide starts in the same frame
  ASSERT_GT(scene.FramesUntil([&] { return f.PanelX > 800 || f.PanelDropTicks != 0; }, 3000), 0);
  if (f.PanelDropTicks == 0) {
    EXPECT_EQ(f.DGCStarField2.Velocity, 1);
    ASSERT_GT(scene.FramesUntil([&] { return f.PanelDropTicks != 0; }, 3000), 0);
  }
  // The drop's first frame already takes a return step and a fall step.
  EXPECT_EQ(f.PanelDropTicks, 2);
  EXPECT_EQ(f.PanelX, 0);
  EXPECT_EQ(f.GlobeX, -200 + Round(40 / 1.0));
  const double speed = 6 * 0.2;
  EXPECT_EQ(f.PanelSpeedY, speed);
  EXPECT_EQ(f.PanelFloatY, -480.0 + speed * (speed * 0.3) * 6 * 0.1);
  EXPECT_EQ(f.DGCStarField2.Velocity, 1);

  // The globe comes back to rest at 0 or 1.
  ASSERT_GT(scene.FramesUntil([&] { return f.RestTicks != 0; }, 3000), 0);
  EXPECT_TRUE(f.GlobeX == 0 || f.GlobeX == 1) << f.GlobeX;
}

// Frames from the start of the drop to the settling frame.
TEST(FlyBy, DropSettlesAtEveryLevel) {
  struct Case {
    int32_t level;
    int32_t frames;
  };
  for (const Case& c : {Case{1, 800}, Case{2, 380}, Case{3, 240}, Case{4, 160}, Case{5, 120}, Case{6, 110}}) {
    Scene scene(31, c.level - 1);
    scene.Start();
    TKORVANE& f = scene.form;
    ASSERT_GT(scene.FramesUntil([&] { return f.PanelDropTicks != 0; }, 20000), 0) << c.level;
    const int32_t frames = scene.FramesUntil([&] { return f.RestTicks != 0; }, 5000);
    EXPECT_GE(frames, c.frames * 3 / 4) << c.level;
    EXPECT_LE(frames, c.frames * 5 / 4) << c.level;
    EXPECT_LE(std::abs(f.PanelY), 1);
  }
}

TEST(FlyBy, SpeedZeroKeepsASlideGoing) {
  Scene scene(13, 5);
  scene.Start();
  TKORVANE& f = scene.form;
  ASSERT_GT(scene.FramesUntil([&] { return f.PanelX >= 100; }, 5000), 0);
  for (int32_t n = 0; n < 6; ++n) f.FormKeyPress('-');
  const int32_t globe = f.GlobeX, panel = f.PanelX;
  ASSERT_GT(scene.FramesUntil([&] { return f.PanelX != panel || f.PanelDropTicks != 0; }, 500), 0);
  EXPECT_EQ(f.GlobeX, globe);
}

TEST(FlyBy, SpeedKeyDuringTheSlideRestoresVelocityForOneFrame) {
  Scene scene(13, 3);
  scene.Start();
  TKORVANE& f = scene.form;
  ASSERT_GT(scene.FramesUntil([&] { return f.PanelX > 800 && f.PanelDropTicks == 0; }, 8000), 0);
  ASSERT_EQ(f.PanelDropTicks, 0);
  f.FormKeyPress('=');
  scene.Frame();
  EXPECT_EQ(f.DGCStarField2.Velocity, 5);
  if (f.PanelDropTicks == 0) {
    scene.Frame();
    EXPECT_EQ(f.DGCStarField2.Velocity, 1);
  }
}
