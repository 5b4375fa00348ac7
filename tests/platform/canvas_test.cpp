// Canvas text and fills on an 8-bit surface: nearest palette colour, clipping
// without failure, and the clear brush.
#include <gtest/gtest.h>

#include "platform/dgc/DGCScreen.h"
#include "platform/headless/Backend.h"

namespace {

// Draws text and fills through a surface's canvas and reads the palette indices back from its
// rows. The fixture builds a 64 by 32 surface with a pitch of 68 on a headless backend and gives
// the palette a few known colours, so each test can predict which index a colour resolves to. A
// test takes the canvas, sets brush and font, draws, and releases the canvas before it inspects
// pixels.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    TPaletteEntries& p = screen.Palette()->Entries();
    p[0] = {0, 0, 0, 0};
    p[10] = {250, 250, 5, 0};   // nearly yellow
    p[11] = {0, 0, 200, 0};
    p[12] = {255, 255, 255, 0};
  }
  headless::Backend backend;  // box glyphs: every character a filled box
  TApplication application{backend.Services};
  TDGCScreen screen{application};
  TDGCSurface surface{&screen, 64, 32, 68};

  // Looks at the 64 visible columns only; the four padding bytes of each row are not counted.
  int Count(uint8_t index) const {
    int n = 0;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 64; ++x) n += surface.Pixel(x, y) == index;
    return n;
  }
};

TEST_F(CanvasTest, TextTakesTheNearestPaletteEntryAndLeavesTheBackgroundWithAClearBrush) {
  surface.EraseRect(surface.BoundsRect(), 12);
  TDGCCanvas* canvas = surface.Canvas();
  canvas->Brush.Style = bsClear;
  canvas->Font.Size = 12;  // 16 px: boxes 7 wide and 12 high, 8 apart
  canvas->Font.Color = clYellow;
  canvas->TextOut(2, 3, "A B");
  canvas->Release();
  // Two inked boxes of 84 pixels give 168; the blank between them adds nothing.
  EXPECT_EQ(Count(10), 2 * 7 * 12);
  EXPECT_EQ(surface.Pixel(2, 3), 10);
  EXPECT_EQ(surface.Pixel(9, 3), 12) << "the gap between boxes keeps the background";
  EXPECT_EQ(surface.Pixel(10, 3), 12) << "a blank leaves what is under it";
  // The second box starts at 2 + 2 * 8 = 18 and covers rows 3 to 14, so this is its bottom left
  // pixel.
  EXPECT_EQ(surface.Pixel(18, 14), 10);
}

TEST_F(CanvasTest, TextAndFillsAreClippedAtEveryEdgeWithoutFailure) {
  TDGCCanvas* canvas = surface.Canvas();
  canvas->Brush.Style = bsClear;
  canvas->Font.Size = 24;
  canvas->Font.Color = clBlue;
  for (const TPoint at : {TPoint{-10, -10}, TPoint{60, 28}, TPoint{-1000, 5}, TPoint{5, -480}, TPoint{2000, 2000}}) {
    EXPECT_NO_THROW(canvas->TextOut(at.X, at.Y, "한글 text")) << at.X << "," << at.Y;
  }
  canvas->Brush.Style = bsSolid;
  canvas->Brush.Color = PaletteRGB(255, 255, 255);
  canvas->FillRect(Rect(60, -5, 100, 2));
  canvas->Release();
  // The rectangle is cut to columns 60 to 63 and rows 0 to 1, which leaves 8 pixels.
  EXPECT_EQ(Count(12), 4 * 2);
  for (int32_t y = 0; y < 32; ++y) EXPECT_EQ(surface.Row(y)[64], 0) << "the pitch's padding is never written";
}

TEST_F(CanvasTest, TextOnASurfaceWithoutADisplayFails) {
  TDGCSurface orphan(nullptr, 8, 8);
  EXPECT_THROW(orphan.Canvas()->TextOut(0, 0, "x"), Exception);
}

}  // namespace
