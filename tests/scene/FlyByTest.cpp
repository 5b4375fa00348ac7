// The hull crossing, the globe and the panel's slide, drop and bounces.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"

using namespace scenetest;

namespace {

// Pixels of the page last shown that hold index, inside and outside rect.
struct Split {
  int64_t inside = 0, outside = 0;
};
Split CountShownIn(const Scene& scene, uint8_t index, const TRect& rect) {
  Split split;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (scene.Shown(x, y) == index) {
        const bool in = x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
        (in ? split.inside : split.outside) += 1;
      }
  return split;
}

TRect OnScreen(const TRect& r) {
  const TRect cut = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, 640), std::min(r.Bottom, 480));
  return cut.IsEmpty() ? TRect{} : cut;
}

int64_t Area(const TRect& r) { return int64_t(r.Width()) * r.Height(); }

}  // namespace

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

// A far star (one Velocity per update) of the horizontal field: how far it
// streams in one frame counts the field's updates in that frame. The hull
// moves after the updates and may cross a threshold; the count follows where
// it stood when the frame began.
TEST(FlyBy, HorizontalStarsRunOnceFourOrEightTimesAFrameByWhereTheHullStarts) {
  Scene scene(2, 3);  // level 4
  scene.Start();
  TKORVANE& f = scene.form;
  struct Case {
    int32_t hullRight;
    int32_t updates;
  };
  for (const Case& c : {Case{600, 1}, Case{470, 1}, Case{469, 4}, Case{270, 4}, Case{269, 8}, Case{-400, 8}}) {
    f.HullX = c.hullRight - 640;
    TStar& star = f.DGCStarField2.Star(1);
    star = TStar{100, 100, 230, 240};
    const int32_t velocity = f.DGCStarField2.Velocity;
    ASSERT_GT(velocity, 0);
    scene.Frame();
    EXPECT_EQ(star.Y, 100) << c.hullRight << ": re-spawned";
    EXPECT_EQ(star.X - 100, c.updates * velocity) << c.hullRight;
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

// The hull's top edge follows Wobble[|((HullX + 1000) * 2) mod 360|]; the
// remainder takes the dividend's sign, so past -1000 only the absolute value
// keeps the index in the table. The second flame's row (top + 380) shows the
// top edge also where the hull is off the screen; where it is on the screen
// its drawn top edge is checked too.
TEST(FlyBy, WobbleIndexFollowsThePositionAndStaysInRange) {
  Scene scene(2, 2);
  scene.Start();
  TKORVANE& f = scene.form;
  f.DGCStarField2.NumberOfStars = 0;
  struct Case {
    int32_t hullX, k;
  };
  // Wobble 35 sin k: 258 -> -34, 280 -> -34, 2 -> 1, 0 -> 0, 112 -> 32; the
  // wrong signs' indices 358 and 248 give -1 and -32.
  for (const Case& c : {Case{-151, 258}, Case{-500, 280}, Case{-999, 2}, Case{-1000, 0}, Case{-1001, 2}, Case{-1180, 0},
                        Case{-1181, 2}, Case{-123456, 112}}) {
    SCOPED_TRACE(c.hullX);
    f.HullX = c.hullX;
    f.FlameFrame = 26;
    scene.Back().EraseRect(Rect(0, 0, 640, 480), 0);
    f.FlyByPhaseStep();
    const int32_t top = f.WobbleTable[size_t(c.k)];
    EXPECT_EQ(f.FlameY, top + 380);
    EXPECT_EQ(f.FlameX, c.hullX + 640 - 10);
    if (c.hullX + 640 <= 0) continue;
    // The stand-in hull is opaque and 480 high: its edge is the top one when
    // it is lowered, the bottom one when it is raised.
    const int32_t x = std::max(c.hullX, 0);
    const int32_t edge = top >= 0 ? top : 480 + top;
    ASSERT_GT(edge, 0);
    EXPECT_EQ(scene.Back().Pixel(x, edge - 1), top >= 0 ? 0 : ImageIndex(SceneImage::Hull));
    EXPECT_EQ(scene.Back().Pixel(x, edge), top >= 0 ? ImageIndex(SceneImage::Hull) : 0);
  }
}

namespace {

// A see-through hull that keeps one row, MarkRow below its top edge: the
// flames behind it show whole, and the row shows where its top edge is.
constexpr int32_t MarkRow = 100;

std::vector<uint8_t> HollowHullLibrary() {
  TDGCImageLib library;
  library.LoadFromBytes(FakeLibrary());
  TDGCImage& hull = library.Images[SceneImage::Hull];
  std::fill(hull.Pixels.begin(), hull.Pixels.end(), uint8_t(0));
  std::fill_n(hull.Pixels.begin() + MarkRow * hull.Width, hull.Width, ImageIndex(SceneImage::Hull));
  return library.SaveToBytes();
}

}  // namespace

// Both flames show the same image, at (HullRight - 100, top + 17) and
// (HullRight - 10, top + 380), cut at the screen's edges, and only below 490.
TEST(FlyBy, BothFlamesBurnAtTheirPlacesBehindTheHull) {
  const std::vector<uint8_t> library = HollowHullLibrary();
  Scene scene(2, 2, library);
  scene.Start();
  TKORVANE& f = scene.form;
  f.DGCStarField2.NumberOfStars = 0;
  struct Case {
    int32_t hullRight, flame;
    bool burns;
  };
  // 140 raises the hull 34 rows, cutting the first flame at the top; 40 cuts
  // it at the left; 489 puts the second one at the right edge.
  for (const Case& c :
       {Case{490, 26, false}, Case{489, 28, true}, Case{300, 27, true}, Case{140, 27, true}, Case{40, 28, true}}) {
    SCOPED_TRACE(c.hullRight);
    f.HullX = c.hullRight - 640;
    f.FlameFrame = c.flame;
    scene.Back().EraseRect(Rect(0, 0, 640, 480), 0);
    f.FlyByPhaseStep();

    // The hull's top edge, from its marked row.
    const int32_t column = c.hullRight - 1;
    int32_t marked = -1;
    for (int32_t y = 0; y < 480; ++y)
      if (scene.Back().Pixel(column, y) == ImageIndex(SceneImage::Hull)) {
        ASSERT_EQ(marked, -1) << "two marked rows";
        marked = y;
      }
    ASSERT_GE(marked, 0) << "no marked row";
    const int32_t top = marked - MarkRow;

    const int32_t w = SceneSizes[c.flame].Width, h = SceneSizes[c.flame].Height;
    const TRect upper = OnScreen(Rect(c.hullRight - 100, top + 17, c.hullRight - 100 + w, top + 17 + h));
    const TRect lower = OnScreen(Rect(c.hullRight - 10, top + 380, c.hullRight - 10 + w, top + 380 + h));
    int64_t inUpper = 0, inLower = 0, elsewhere = 0;
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) {
        if (scene.Back().Pixel(x, y) != ImageIndex(c.flame)) continue;
        const auto in = [x, y](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
        (in(upper) ? inUpper : in(lower) ? inLower : elsewhere) += 1;
      }
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(inUpper, c.burns ? Area(upper) : 0);
    EXPECT_EQ(inLower, c.burns ? Area(lower) : 0);
    if (c.burns) {
      EXPECT_GT(Area(upper) + Area(lower), 0);
    }
  }
}

// The globe stands on the bottom edge at GlobeX - 5, drawn after the panel,
// so nothing of the panel's lines shows through it. The panel rests and
// holds the globe still.
TEST(FlyBy, GlobeStandsOnTheBottomEdgeOverThePanel) {
  Scene scene(2, 3);
  scene.Start();
  TKORVANE& f = scene.form;
  f.HullX = -2000;
  f.PanelDropTicks = 9;
  f.PanelX = 0;
  f.PanelFloatY = 0.0;
  f.PanelSpeedY = 0.0;
  const uint8_t globe = ImageIndex(SceneImage::Globe);
  ASSERT_EQ(SceneSizes[SceneImage::Globe].Height, 136);
  ASSERT_EQ(SceneSizes[SceneImage::Globe].Width, 150);

  // The panel's green lines reach into the globe's place at 250.
  const TRect overPanel = Rect(245, 344, 395, 480);
  f.RestTicks = 2;
  f.GlobeX = 2000;
  scene.Frame();
  EXPECT_GT(CountShownIn(scene, uint8_t(2), overPanel).inside, 0) << "no panel behind the globe";

  struct Case {
    int32_t globeX;
    TRect shown;  // on the screen
  };
  for (const Case& c : {Case{0, Rect(0, 344, 145, 480)}, Case{250, overPanel}, Case{560, Rect(555, 344, 640, 480)},
                        Case{-140, Rect(0, 344, 5, 480)}, Case{700, TRect{}}}) {
    SCOPED_TRACE(c.globeX);
    f.RestTicks = 2;
    f.GlobeX = c.globeX;
    ASSERT_TRUE(scene.Frame());
    ASSERT_EQ(f.GlobeX, c.globeX) << "moved";
    const Split split = CountShownIn(scene, globe, c.shown);
    EXPECT_EQ(split.inside, Area(c.shown));
    EXPECT_EQ(split.outside, 0);
  }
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
  // With this seed the slide passes 800 a frame or more before 1000.
  ASSERT_EQ(f.PanelDropTicks, 0);
  EXPECT_EQ(f.DGCStarField2.Velocity, 1);
  ASSERT_GT(scene.FramesUntil([&] { return f.PanelDropTicks != 0; }, 3000), 0);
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
  // With this seed the slide goes on into the next frame, whose panel step
  // sets the slow velocity again.
  ASSERT_EQ(f.PanelDropTicks, 0);
  scene.Frame();
  EXPECT_EQ(f.DGCStarField2.Velocity, 1);
}
