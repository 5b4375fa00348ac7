// Canvas text and fills on an 8-bit surface: nearest palette colour, clipping
// without failure, and the clear brush.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dgc/DGCScreen.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    TPaletteEntries& p = screen.Palette()->Entries();
    p[0] = {0, 0, 0, 0};
    p[10] = {250, 250, 5, 0};  // nearly yellow
    p[11] = {0, 0, 200, 0};
    p[12] = {255, 255, 255, 0};
  }
  headless::Backend backend;  // box glyphs: every character a filled box
  TApplication application{backend.Services};
  TDGCScreen screen{application};
  TDGCSurface surface{&screen, 64, 32, 68};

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
  EXPECT_EQ(Count(10), 2 * 7 * 12);
  EXPECT_EQ(surface.Pixel(2, 3), 10);
  EXPECT_EQ(surface.Pixel(9, 3), 12) << "the gap between boxes keeps the background";
  EXPECT_EQ(surface.Pixel(10, 3), 12) << "a blank leaves what is under it";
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
  EXPECT_EQ(Count(12), 4 * 2);
  for (int32_t y = 0; y < 32; ++y) EXPECT_EQ(surface.Row(y)[64], 0) << "the pitch's padding is never written";
}

// Masks of awkward widths with a pattern that tells every pixel apart, so
// that a store of eight pixels at a time shows any pixel it gets wrong; the
// advances have fractions, so the glyphs land a pixel further now and then.
class PatternGlyphs : public GlyphSource {
 public:
  int32_t Ascent(int32_t) override { return 10; }
  GlyphMask Render(char32_t character, int32_t) override {
    GlyphMask mask;
    mask.Width = character == 'a' ? 1 : character == 'b' ? 13 : 17;
    mask.Height = 11;
    mask.Left = character == 'b' ? -2 : 1;
    mask.Top = 9;
    mask.Advance64 = (mask.Width + 1) * 64 + (character == 'a' ? 40 : 23);
    for (int32_t y = 0; y < mask.Height; ++y)
      for (int32_t x = 0; x < mask.Width; ++x) mask.Bits.push_back(uint8_t((x * 7 + y * 3) % 5 < 2));
    return mask;
  }
};

TEST(CanvasTextTest, EveryPixelOfEveryGlyphLandsAsTheMaskSaysAtEveryEdge) {
  PatternGlyphs pattern;
  headless::Backend backend(&pattern);
  TApplication application{backend.Services};
  TDGCScreen screen{application};
  screen.Palette()->Entries()[9] = {255, 0, 0, 0};
  TDGCSurface surface{&screen, 40, 24, 48};
  const std::string text = "abcab";
  for (const TPoint at : {TPoint{3, 2}, TPoint{-5, 4}, TPoint{1, -6}, TPoint{20, 18}, TPoint{30, 3}, TPoint{-30, 0},
                          TPoint{2, 20}, TPoint{0, 0}}) {
    // What the masks give, pixel by pixel, with the padding and what lies around untouched.
    std::vector<uint8_t> expected(size_t(48) * 24);
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = uint8_t(100 + i % 7);
    for (int32_t y = 0; y < 24; ++y) std::copy_n(expected.begin() + y * 48, 48, surface.Row(y));
    int64_t pen64 = int64_t(at.X) * 64;
    for (const char c : text) {
      const GlyphMask mask = pattern.Render(char32_t(c), 0);
      const int32_t pen = int32_t(std::floor(double(pen64) / 64 + 0.5));
      for (int32_t y = 0; y < mask.Height; ++y)
        for (int32_t x = 0; x < mask.Width; ++x) {
          const int32_t px = pen + mask.Left + x, py = at.Y + 10 - mask.Top + y;
          if (px >= 0 && px < 40 && py >= 0 && py < 24 && mask.Bits[size_t(y * mask.Width + x)])
            expected[size_t(py * 48 + px)] = 9;
        }
      pen64 += mask.Advance64;
    }

    TDGCCanvas* canvas = surface.Canvas();
    canvas->Brush.Style = bsClear;
    canvas->Font.Color = clRed;
    canvas->TextOut(at.X, at.Y, text);
    canvas->Release();
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 48; ++x)
        ASSERT_EQ(surface.Row(y)[x], expected[size_t(y * 48 + x)])
            << "text at " << at.X << "," << at.Y << ": pixel " << x << "," << y;
  }
}

// A blank of 4.484375 px (287/64) and a glyph of 9.703125 px (621/64): the pen
// keeps the fraction, and each glyph stands at the pen rounded to the pixel.
class FractionGlyphs : public GlyphSource {
 public:
  int32_t Ascent(int32_t) override { return 4; }
  GlyphMask Render(char32_t character, int32_t) override {
    GlyphMask mask{0, 4, 1, 4, character == ' ' ? 287 : 621, {1, 1, 1, 1}};
    if (character == ' ') mask.Width = mask.Height = 0, mask.Bits.clear();
    return mask;
  }
};

TEST(CanvasTextTest, EachGlyphStandsAtItsPenRoundedWithTheFractionCarriedOn) {
  FractionGlyphs fractions;
  headless::Backend backend(&fractions);
  TApplication application{backend.Services};
  TDGCScreen screen{application};
  screen.Palette()->Entries()[7] = {255, 255, 255, 0};
  TDGCSurface surface{&screen, 160, 8};
  struct Case {
    int32_t x;
    std::string text;
    std::vector<int32_t> inked;  // the columns of the glyphs that are not blanks
    int32_t right;               // where a solid brush's cell ends
  } cases[] = {
      // Whole pixels would give 16 and 42: the blanks are 4.48 px wide, not 4.
      {0, "    x    x", {18, 46}, 55},
      // 9.70 + 9.70 = 19.41 rounds to 19 and 29.11 to 29: not 10 apart throughout.
      {3, "xxxx", {3, 13, 22, 32}, 42},
      // 32 blanks are 143.5 px: a half rounds up, to 143 from -1.
      {-1, std::string(32, ' ') + "x", {143}, 152},
      // Pens left of the surface count as well.
      {-20, "     x      x", {2, 39}, 49},
  };
  for (const Case& c : cases) {
    surface.EraseRect(surface.BoundsRect(), 0);
    TDGCCanvas* canvas = surface.Canvas();
    canvas->Brush.Style = bsClear;
    canvas->Font.Color = clWhite;
    canvas->TextOut(c.x, 0, c.text);
    std::vector<int32_t> inked;
    for (int32_t x = 0; x < 160; ++x)
      if (surface.Pixel(x, 1) == 7) inked.push_back(x);
    EXPECT_EQ(inked, c.inked) << '"' << c.text << "\" at " << c.x;
    const std::vector<int32_t> pens = canvas->PenColumns(c.x, c.text);
    std::vector<int32_t> glyphPens;
    for (size_t i = 0; i < c.text.size(); ++i)
      if (c.text[i] != ' ') glyphPens.push_back(pens[i]);
    EXPECT_EQ(glyphPens, c.inked) << "the pens the canvas reports are those it draws at";
    int64_t advance = 0;
    for (const char ch : c.text) advance += ch == ' ' ? 287 : 621;
    EXPECT_EQ(canvas->TextAdvance(c.text), advance) << c.text;
    canvas->Release();
    surface.EraseRect(surface.BoundsRect(), 0);
    canvas = surface.Canvas();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clWhite;
    canvas->TextOut(c.x, 0, c.text);
    int32_t right = 0;
    for (int32_t x = 0; x < 160; ++x)
      if (surface.Pixel(x, 6) == 7) right = x + 1;
    EXPECT_EQ(right, c.right) << '"' << c.text << "\" at " << c.x;
    canvas->Release();
  }
}

TEST_F(CanvasTest, TheInkFollowsEveryChangeOfThePalette) {
  TDGCCanvas* canvas = surface.Canvas();
  canvas->Brush.Style = bsClear;
  canvas->Font.Size = 12;
  canvas->Font.Color = clYellow;
  canvas->TextOut(0, 0, "A");
  EXPECT_EQ(surface.Pixel(0, 0), 10);

  const TPaletteEntry exact{255, 255, 0, 0};
  screen.Palette()->SetEntries(0, 20, 1, &exact);
  canvas->TextOut(0, 0, "A");
  EXPECT_EQ(surface.Pixel(0, 0), 20) << "an entry set in a range";

  screen.Palette()->Entries()[5] = exact;
  canvas->TextOut(0, 0, "A");
  EXPECT_EQ(surface.Pixel(0, 0), 5) << "an entry written directly";
  canvas->Release();
}

TEST_F(CanvasTest, TextOnASurfaceWithoutADisplayFails) {
  TDGCSurface orphan(nullptr, 8, 8);
  EXPECT_THROW(orphan.Canvas()->TextOut(0, 0, "x"), Exception);
}

}  // namespace
