// The display: first activation, fades, palette cycling, the frame loop with
// its exception hook, and the loss and restore of its surfaces.
#include <gtest/gtest.h>

#include "platform/dgc/DGCScreen.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"

namespace {

// Red equals the index, so no two entries are alike and a colour tells which entry it came from.
// Entry 200 is (200, 55, 100).
TPaletteEntries Ramp() {
  TPaletteEntries p{};
  for (size_t i = 0; i < 256; ++i) p[i] = TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
  return p;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    library.Palette = Ramp();
    library.Images.push_back(TDGCImage{3, 2, "a", {1, 2, 3, 4, 5, 6}});
    library.Images.push_back(TDGCImage{1, 1, "b", {9}});
    screen.ImageLibrary = &library;
    // Copies the display's palette at every present, so shown holds one palette per present, in
    // order. Tests clear it to count from a chosen point.
    backend.Display.OnPresent = [this] { shown.push_back(backend.Display.Palette()); };
  }
  // Members are built in this order: the application takes the backend's services and the screen
  // takes the application, so none may move above what it is built from.
  headless::Backend backend;
  TApplication application{backend.Services};
  TDGCScreen screen{application};
  TDGCImageLib library;
  std::vector<TPaletteEntries> shown;
};

TEST_F(ScreenTest, FirstActivationRunsTheFormsHandlerThenLoadsThenInitializes) {
  std::vector<std::string> order;
  // The back buffer tells the two activations apart: there is none yet when the handler first
  // runs, and there is one at the second.
  screen.OnActivate = [&] { order.push_back(screen.BackBuffer() ? "activate after mode" : "activate"); };
  screen.OnInitialize = [&] {
    order.push_back("initialize");
    EXPECT_EQ(screen.Palette()->Entries(), Ramp());
    EXPECT_EQ(screen.StoredPalette(), Ramp());
    EXPECT_EQ(screen.ImageSurface(0)->Width(), 3);
    EXPECT_EQ(screen.ImageSurface(0)->Pixel(2, 1), 6);
    EXPECT_EQ(screen.BackBuffer()->BoundsRect(), Rect(0, 0, 640, 480));
  };
  application.Activate();
  application.Activate();  // a later activation without a loss initializes nothing
  EXPECT_EQ(order, (std::vector<std::string>{"activate", "initialize", "activate after mode"}));
}

TEST_F(ScreenTest, FadesPresentStepsPlusOnePalettesBetweenStoredAndBlack) {
  application.Activate();
  screen.FadeIn(100);
  ASSERT_EQ(shown.size(), 101u);
  EXPECT_EQ(shown.front()[200], (TPaletteEntry{0, 0, 0, 0}));
  // Step 50 of 100 halves the stored (200, 55, 100) and drops the fraction: 55 * 50 / 100 gives
  // 27.
  EXPECT_EQ(shown[50][200], (TPaletteEntry{100, 27, 50, 0}));
  EXPECT_EQ(shown.back(), Ramp());
  shown.clear();
  screen.FadeOut(1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], Ramp());
  EXPECT_EQ(shown[1], TPaletteEntries{});
}

TEST_F(ScreenTest, StoredPaletteIsWhatSetPaletteSetNeverWhatSetEntriesWrote) {
  application.Activate();
  const TPaletteEntry red{255, 0, 0, 0};
  screen.Palette()->SetEntries(0, 10, 1, &red);
  EXPECT_EQ(screen.Palette()->Entries()[10], red);
  EXPECT_EQ(screen.StoredPalette()[10], Ramp()[10]);
  shown.clear();
  // With no steps in between, each fade goes straight to its end. The red entry is gone afterwards
  // because FadeIn works from the stored palette.
  screen.FadeOut(0);
  screen.FadeIn(0);
  EXPECT_EQ(shown.back()[10], Ramp()[10]) << "fades start from the stored palette";
  TPaletteEntry read[2];
  EXPECT_EQ(screen.Palette()->GetEntries(0, 254, 2, read), DD_OK);
  EXPECT_EQ(read[1], Ramp()[255]);
  // Entries 255 and 256 are asked for, and the second is past the end. The read above, of 254 and
  // 255, is the last pair that fits.
  EXPECT_NE(screen.Palette()->GetEntries(0, 255, 2, read), DD_OK);
}

// Each flip shows its page with the colours as they stood, then steps the
// cycle: the k-th page shown carries k - 1 steps, the hardware k.
TEST_F(ScreenTest, EachFlipRotatesTheCycledEntriesByTheStep) {
  application.Activate();
  for (const int32_t step : {5, -5}) {
    // Puts the colours back before the second direction, since the formulas below count turns from
    // an unturned ramp.
    screen.SetPalette(Ramp());
    screen.SetPaletteCycle(159, 238, step, 0);
    for (int flip = 1; flip <= 3; ++flip) {
      screen.Flip();
      // This local hides the fixture's list of the same name: it is the palette on display now,
      // not the record of presents.
      const TPaletteEntries& shown = backend.Display.Palette();
      const TPaletteEntries& hardware = screen.Palette()->Entries();
      for (int32_t i = 0; i < 80; ++i) {
        // The remainder of a negative number is negative in C++, hence the added 80. With step 5
        // after one turn, place 2 gives -3, then 77: entry 161 shows what entry 236 held.
        const int32_t shownFrom = ((i - step * (flip - 1)) % 80 + 80) % 80;
        const int32_t hardwareFrom = ((i - step * flip) % 80 + 80) % 80;
        ASSERT_EQ(shown[size_t(159 + i)], Ramp()[size_t(159 + shownFrom)])
            << step << " flip " << flip << " entry " << i;
        ASSERT_EQ(hardware[size_t(159 + i)], Ramp()[size_t(159 + hardwareFrom)])
            << step << " flip " << flip << " entry " << i;
      }
      // 158 and 239 are the neighbours of the range, whose two ends both belong to it: 159 to 238
      // is 80 entries.
      EXPECT_EQ(shown[158], Ramp()[158]);
      EXPECT_EQ(shown[239], Ramp()[239]);
    }
  }
  // The cycle is still set here, and entry 200 lies within it, so a flip that took its colours
  // from the stored palette would light it again.
  screen.FadeOut(0);
  screen.Flip();
  EXPECT_EQ(backend.Display.Palette()[200], TPaletteEntry{}) << "a faded-out display stays black";
}

TEST_F(ScreenTest, FlipSwapsThePagesAndRefusesAHeldCanvas) {
  application.Activate();
  TDGCSurface* back = screen.BackBuffer();
  back->EraseRect(back->BoundsRect(), 7);
  screen.Flip();
  EXPECT_EQ(screen.FrontBuffer(), back);
  EXPECT_EQ(backend.Display.Pixel(639, 479), 7);
  screen.BackBuffer()->Canvas();
  EXPECT_THROW(screen.Flip(), Exception);
  // One Release is enough although Canvas was called twice: the second call gives the canvas
  // already held.
  screen.BackBuffer()->Canvas()->Release();
  EXPECT_NO_THROW(screen.Flip());
}

TEST_F(ScreenTest, FrameLoopFlipsEachTurnAndSkipsTheFlipOfAFailingFrame) {
  int frames = 0;
  screen.OnFlip = [&] {
    // Erasing an empty rectangle throws, which makes frame 2 the failing one. Frame 4 asks for the
    // end but is still flipped, so frames 1, 3 and 4 make the three presents.
    if (++frames == 2) screen.BackBuffer()->EraseRect(Rect(0, 0, 0, 0), 0);
    if (frames == 4) application.Terminate();
  };
  application.Activate();
  EXPECT_FALSE(screen.IdleTurn()) << "the loop is off until enabled";
  screen.FlippingEnabled = true;
  const int64_t before = backend.Display.Presents();
  application.Run();
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(backend.Display.Presents() - before, 3) << "the failing frame is not flipped";
  EXPECT_EQ(backend.Os.Beeps, 1);
}

TEST_F(ScreenTest, LossStopsTheLoopAndRestoreReloadsImagesPaletteAndPaints) {
  int paints = 0, activations = 0;
  screen.OnPaint = [&] { ++paints; };
  screen.OnActivate = [&] { ++activations; };
  application.Activate();
  screen.FlippingEnabled = true;
  // Changes a pixel and a palette entry behind the library's back, so that the checks after the
  // restore can tell reloaded contents from kept ones.
  screen.ImageSurface(1)->Row(0)[0] = 42;
  screen.Palette()->Entries()[3] = TPaletteEntry{1, 1, 1, 0};
  application.Deactivate();
  // FlippingEnabled stays set through the loss; the turn is refused because the surfaces are gone,
  // and the loop resumes after the restore without being enabled again.
  EXPECT_FALSE(screen.IdleTurn());
  TLockedPixels locked;
  EXPECT_FALSE(screen.BackBuffer()->Lock(screen.BackBuffer()->BoundsRect(), locked));
  application.Activate();
  EXPECT_EQ(activations, 2);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(screen.ImageSurface(1)->Pixel(0, 0), 9);
  EXPECT_EQ(screen.Palette()->Entries()[3], Ramp()[3]);
  EXPECT_TRUE(screen.IdleTurn());
}

TEST_F(ScreenTest, RestartRunsTheFirstActivationsSetUpAgainFromTheLibrarysPalette) {
  std::vector<std::string> order;
  screen.OnActivate = [&] { order.push_back("activate"); };
  screen.OnInitialize = [&] {
    order.push_back("initialize");
    // As at the start: the library's colours, no cycle turning them, no frame loop.
    EXPECT_EQ(screen.StoredPalette(), Ramp());
    EXPECT_FALSE(screen.FlippingEnabled);
    // A cycle left over from the previous run would turn entries 10 to 20 at this flip, and the
    // comparison after it would fail.
    screen.Flip();
    EXPECT_EQ(screen.Palette()->Entries(), Ramp());
    // Leaves a black palette, a cycle and a running loop behind, so that the second run has
    // something to clear. The last of them is also why IdleTurn succeeds at the end.
    screen.SetPalette(TPaletteEntries{});
    screen.SetPaletteCycle(10, 20, 1, 0);
    screen.FlippingEnabled = true;
  };
  screen.Restart();  // nothing before the first activation
  EXPECT_TRUE(order.empty());
  application.Activate();
  screen.Restart();
  EXPECT_EQ(order, (std::vector<std::string>{"activate", "initialize", "activate", "initialize"}));
  EXPECT_TRUE(screen.IdleTurn());
}

TEST_F(ScreenTest, SurfacesAndImagesFailWithTheirMessages) {
  try {
    // The fixture has already set a library, but its images get surfaces only at activation, so
    // this message comes before then as well.
    screen.ImageSurface(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "A library must be set with SetImageLibrary");
  }
  application.Activate();
  EXPECT_THROW(screen.ImageSurface(2), Exception);
  std::unique_ptr<TDGCSurface> surface;
  try {
    screen.CreateSurface(surface, 800, 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Could not create memory surface (800, 0)");
  }
  screen.CreateSurface(surface, 800, 600);
  EXPECT_EQ(surface->BoundsRect(), Rect(0, 0, 800, 600));
}

}  // namespace
