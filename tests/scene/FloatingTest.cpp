// The floating-pictures phase: banner cadence, gravity picture, product pictures.
#include <gtest/gtest.h>

#include "SceneFixture.h"

using namespace scenetest;

TEST(Floating, BannerChangesEveryNthFrameByLevel) {
  struct Case {
    int32_t level;
    int32_t every;
  };
  // The intervals fit a count that grows by the level each frame and starts again from zero once
  // it passes 10: level 4 goes 4, 8, 12, so every third frame. Carrying the remainder over would
  // make level 2 alternate between 5 and 6.
  for (const Case& c : {Case{1, 11}, Case{2, 6}, Case{3, 4}, Case{4, 3}, Case{5, 3}, Case{6, 2}}) {
    Scene scene(3, c.level - 1);
    scene.Start();
    scene.EnterFloatingPhase();
    TKORVANE& f = scene.form;
    std::vector<int32_t> changes;
    int32_t last = f.BannerSeqPos;
    for (int32_t n = 1; n <= 5 * c.every; ++n) {
      scene.Frame();
      if (f.BannerSeqPos != last) changes.push_back(n);
      last = f.BannerSeqPos;
    }
    std::vector<int32_t> expected;
    for (int32_t k = 1; k <= 5; ++k) expected.push_back(k * c.every);
    EXPECT_EQ(changes, expected) << c.level;
  }
}

TEST(Floating, BannerWrapsAfterPosition38) {
  Scene scene(3, 5);
  scene.Start();
  scene.EnterFloatingPhase();
  TKORVANE& f = scene.form;
  f.BannerSeqPos = 38;
  // At level 6 the count goes from 10 to 16, so this very frame moves the banner on.
  f.BannerSeqAccum = 10;
  scene.Frame();
  EXPECT_EQ(f.BannerSeqPos, 0);
  EXPECT_GT(scene.CountShown(ImageIndex(12)), 0);  // the last frame was still drawn
}

TEST(Floating, GravityPictureBouncesBetween200AndTheFloor) {
  Scene scene(3, 3);
  scene.Start();
  scene.EnterFloatingPhase();
  TKORVANE& f = scene.form;
  double lowest = 1e9, highest = -1e9;
  int32_t floorHits = 0;
  // Stops short of the 500 ticks at which the phase changes.
  for (int32_t n = 0; n < 499; ++n) {
    const int32_t dirBefore = f.BouncerDirY;
    scene.Frame();
    // The first 101 frames are left out so that the starting height does not pass for a turning
    // point.
    if (n > 100) {
      lowest = std::min(lowest, f.BouncerY);
      highest = std::max(highest, f.BouncerY);
    }
    floorHits += dirBefore == 1 && f.BouncerDirY == -1;
    // A step may overshoot the side before the direction turns, by at most one level's worth: at
    // level 4, x stays within -4 to 408.
    EXPECT_GE(f.BouncerX, -f.SpeedLevel);
    EXPECT_LE(f.BouncerX, 630 - 226 + f.SpeedLevel);
  }
  EXPECT_GT(floorHits, 1);
  EXPECT_GT(highest, 470 - 107 - 10);
  EXPECT_LT(lowest, 215);
  EXPECT_GT(lowest, 185);
}

// Bounds are tested in whole pixels, truncated toward zero: -0.7 px is still 0.
TEST(Floating, ProductPicturesTurnAtTheirBoundsWithoutBeingPulledBack) {
  struct Case {
    int32_t x;
    int32_t velocity;
    int32_t after;
    int32_t velocityAfter;
  };
  // Positions are in tenths of a pixel and a step is velocity times level. 0 - 12 = -12 is pixel
  // -1, so the velocity turns but the position stays; 5 - 12 = -7 is still pixel 0, so nothing
  // turns.
  for (const Case& c : {Case{0, -2, -12, 2}, Case{5, -2, -7, -2}, Case{3000, 1, 3006, 1}}) {
    Scene scene(3, 5);  // level 6
    scene.Start();
    scene.EnterFloatingPhase();
    TKORVANE& f = scene.form;
    f.FloaterAX = c.x;
    f.FloaterAVelX = c.velocity;
    scene.Frame();
    EXPECT_EQ(f.FloaterAX, c.after) << c.x;
    EXPECT_EQ(f.FloaterAVelX, c.velocityAfter) << c.x;
  }
  Scene scene(3, 5);
  scene.Start();
  scene.EnterFloatingPhase();
  TKORVANE& f = scene.form;
  const int32_t bottom = (460 - SceneSizes[f.FloaterBImage].Height) * 10;
  // A step of 3 * 6 = 18 leads to bottom + 23, two whole pixels too low, and turns the velocity.
  // The next step takes the same 18 back.
  f.FloaterBY = bottom + 5;
  f.FloaterBVelY = 3;
  scene.Frame();
  EXPECT_EQ(f.FloaterBY, bottom + 23);
  EXPECT_EQ(f.FloaterBVelY, -3);
  scene.Frame();
  EXPECT_EQ(f.FloaterBY, bottom + 5);
}

TEST(Floating, DrawOrderPutsTheBannerOnTop) {
  Scene scene(3, 5);
  scene.Start();
  scene.EnterFloatingPhase();
  TKORVANE& f = scene.form;
  // The product pictures count in tenths, so 1500 is pixel 150, while the gravity picture's
  // position is in whole pixels. All are moved to overlap, so each probe below shows which one was
  // drawn last there.
  f.FloaterAX = f.FloaterBX = 1500;
  f.FloaterAY = f.FloaterBY = 0;
  f.BouncerX = 300;
  f.BouncerY = 140.0;
  scene.Frame();
  EXPECT_EQ(scene.Shown(160, 10), ImageIndex(f.BannerSequence[0]));
  EXPECT_EQ(scene.Shown(320, 150), ImageIndex(SceneImage::GravityPicture));
  EXPECT_EQ(scene.Shown(160, 150), ImageIndex(f.FloaterAImage));
}
