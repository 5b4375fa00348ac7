// The frame loop with display operations failing at random frames over a
// whole cycle: each failed frame is skipped with one beep and shows nothing,
// the next one runs, and the page flag follows the pages really shown.
#include <gtest/gtest.h>

#include <random>

#include "scene/SceneFixture.h"

namespace {

using scenetest::Scene;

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

}  // namespace
