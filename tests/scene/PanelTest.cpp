// The message panel and the speed line as drawn on the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/Rtl.h"
#include "platform/TextEncoding.h"
#include "resources/BuiltInGlyphs.h"
#include "scene/PanelTexts.h"

using namespace scenetest;

namespace {
constexpr uint8_t Yellow = 240, White = 243, Blue = 245, Green = 2;

// Draws the panel alone on a cleared back buffer.
void DrawPanelAlone(Scene& scene) {
  scene.Back().EraseRect(Rect(0, 0, 640, 480), 0);
  scene.form.DrawMessagePanel();
}

int64_t Inked(const TDGCSurface& surface) {
  int64_t n = 0;
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) n += surface.Pixel(x, y) != 0;
  return n;
}
}  // namespace

// Box glyphs: a digit at (x, y) inks x..x+6, y..y+11.
TEST(MessagePanel, HighlightsTheCurrentDigitOnly) {
  Scene scene;
  scene.Start();
  for (int32_t level = -1; level <= 7; ++level) {
    scene.form.SpeedLevel = level;
    DrawPanelAlone(scene);
    for (int32_t digit = 0; digit <= 6; ++digit) {
      const bool current = digit == level;
      EXPECT_EQ(scene.Back().Pixel(363 + 10 * digit, 355), current ? White : Yellow) << level << digit;
      // The shadow's left column shows beside the face.
      EXPECT_EQ(scene.Back().Pixel(360 + 10 * digit, 355), current ? Blue : Green) << level << digit;
    }
  }
  EXPECT_FALSE(scene.Back().CanvasHeld());
}

TEST(MessagePanel, PriceBlinksWhiteOnEvenTicks) {
  Scene scene;
  scene.Start();
  // Box glyphs are 8 px apart, whatever the characters before the figure.
  const std::string before = paneltexts::PriceLine.substr(0, paneltexts::PriceLine.find(paneltexts::PriceFigure));
  int32_t characters = 0;
  for (size_t i = 0; i < before.size(); ++characters) NextCodePoint(before, i);
  const int32_t figureX = 161 + characters * 8 + 2;
  for (int32_t ticks : {10, 11, 500, 501}) {
    scene.form.CycleTicks = ticks;
    DrawPanelAlone(scene);
    EXPECT_EQ(scene.Back().Pixel(figureX, 295) == White, ticks % 2 == 0) << ticks;
  }
}

TEST(MessagePanel, LinesFollowTheOriginAndFooterSways) {
  Scene scene;
  scene.Start();
  TKORVANE& f = scene.form;
  f.PanelX = 40;
  f.PanelFloatY = 9.5;  // rounds to 10
  f.FooterSway = -5;
  DrawPanelAlone(scene);
  EXPECT_EQ(f.PanelY, 10);
  // Headline at 24 points (32 px boxes): shadow at (130, 130), face one pixel on.
  EXPECT_EQ(scene.Back().Pixel(130, 131), Blue);
  EXPECT_NE(scene.Back().Pixel(131, 131), Blue);
  // Footer at 10 points (13 px): red edge at (155 - 5 + 40, 440).
  EXPECT_EQ(scene.Back().Pixel(190, 442), 244);
  EXPECT_EQ(scene.Back().Pixel(191, 442), White);
  EXPECT_EQ(scene.Back().Pixel(189, 442), 0);
}

TEST(MessagePanel, OffScreenPanelDrawsNothingAndDoesNotFail) {
  Scene scene;
  scene.Start();
  scene.form.PanelFloatY = -480.0;
  ASSERT_NO_THROW(DrawPanelAlone(scene));
  EXPECT_EQ(Inked(scene.Back()), 0);
  scene.form.PanelFloatY = 0.0;
  scene.form.PanelX = 1000;
  ASSERT_NO_THROW(DrawPanelAlone(scene));
  EXPECT_EQ(Inked(scene.Back()), 0);
}

TEST(SpeedLine, ShowsTwentyFramesShadowChangesAtTen) {
  Scene scene;
  scene.Start();
  TKORVANE& f = scene.form;
  f.FormKeyPress('-');
  const int32_t level = f.SpeedLevel;
  for (int32_t n = 1; n <= 21; ++n) {
    scene.Frame();
    const bool shown = n <= 20;
    EXPECT_EQ(scene.Shown(363 + 10 * level, 355) == White, shown) << n;
    if (shown) {
      EXPECT_EQ(scene.Shown(360 + 10 * level, 355), Blue) << n;
      EXPECT_EQ(scene.Shown(360 + 10 * ((level + 1) % 7), 355), n <= 10 ? Blue : Green) << n;
    }
  }
  EXPECT_EQ(f.SpeedDisplayTicks, 0);
}

// ---- The panel on the glyphs that ship ------------------------------------

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
using Ink = std::vector<uint8_t>;  // kWidth * kHeight, 1 where inked

struct ShippedScene {
  ShippedScene() { app.Activate(); }
  BuiltInGlyphs glyphs;
  headless::Backend backend{&glyphs};
  TApplication app{backend.Services};
  std::vector<uint8_t> library = FakeLibrary();
  TKORVANE form{app, library};
  TDGCSurface& Back() { return *form.DGCScreen1.BackBuffer(); }
};

struct Placed {
  int32_t X, Y;
  std::string Text;
};

// The texts in white at 12 points on a cleared back buffer, as ink.
Ink Draw(ShippedScene& scene, const std::vector<Placed>& texts) {
  TDGCSurface& back = scene.Back();
  back.EraseRect(Rect(0, 0, kWidth, kHeight), 0);
  TDGCCanvas* canvas = back.Canvas();
  canvas->Brush.Style = bsClear;
  canvas->Font.Size = 12;
  canvas->Font.Color = clWhite;
  for (const Placed& text : texts) canvas->TextOut(text.X, text.Y, text.Text);
  canvas->Release();
  Ink ink(size_t(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) ink[size_t(y * kWidth + x)] = back.Pixel(x, y) != 0;
  return ink;
}

// Both passes of a line: the edge at (x, y), the face at (x + 1, y + 1).
std::vector<Placed> Twice(int32_t x, int32_t y, const std::string& text) {
  return {{x, y, text}, {x + 1, y + 1, text}};
}

std::vector<Placed> Digits() {
  std::vector<Placed> digits;
  for (int32_t d = 0; d <= 6; ++d) {
    digits.push_back({360 + 10 * d, 350, paneltexts::Digit[size_t(d)]});
    digits.push_back({361 + 10 * d, 351, paneltexts::Digit[size_t(d)]});
  }
  return digits;
}

// The speed line up to and with its "<".
std::string UpToOpeningBracket() { return paneltexts::SpeedLine.substr(0, paneltexts::SpeedLine.find('<') + 1); }

Ink Minus(Ink a, const Ink& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] = a[i] && !b[i];
  return a;
}

struct Span {
  int32_t First = kWidth + kHeight, Last = -1;
  bool Empty() const { return Last < First; }
};
// The columns (or the rows) that hold ink.
Span InkSpan(const Ink& ink, bool columns) {
  Span span;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const int32_t at = columns ? x : y;
      if (ink[size_t(y * kWidth + x)]) span = {std::min(span.First, at), std::max(span.Last, at)};
    }
  return span;
}
Span Columns(const Ink& ink) { return InkSpan(ink, true); }
Span Rows(const Ink& ink) { return InkSpan(ink, false); }

}  // namespace

TEST(ShippedPanel, EveryCharacterOfTheScenesTextsHasAGlyphOfItsOwn) {
  using namespace paneltexts;
  struct Sized {
    const std::string* text;
    int32_t pixels;  // 24, 12 and 10 points at 96 dpi
  };
  std::vector<Sized> texts = {{&Headline, 32},   {&AdLine1, 16},    {&AdLine2, 16},     {&AdLine3, 16},
                              {&Contact, 16},    {&PriceLine, 16},  {&PriceFigure, 16}, {&SpeedLine, 16},
                              {&SlowerHint, 16}, {&FasterHint, 16}, {&Footer, 13}};
  for (const std::string& digit : Digit) texts.push_back({&digit, 16});
  for (const Sized& sized : texts) {
    for (size_t i = 0; i < sized.text->size();) {
      const char32_t c = NextCodePoint(*sized.text, i);
      EXPECT_TRUE(BuiltInGlyphs::Covers(c, sized.pixels))
          << "U+" << std::hex << uint32_t(c) << " of \"" << *sized.text << "\" draws the missing glyph";
    }
  }
}

// Each case: two inks that must keep at least one clear column (side by side)
// or one clear row (one above the other) between them.
TEST(ShippedPanel, BracketsDigitsAndKeyHintsKeepClearOfEachOther) {
  using namespace paneltexts;
  ShippedScene scene;
  const Ink openingBracket = Draw(scene, Twice(200, 350, UpToOpeningBracket()));
  const Ink closingBracket = Minus(Draw(scene, Twice(200, 350, SpeedLine)), openingBracket);
  const Ink digits = Draw(scene, Digits());
  const Ink speedLine = Draw(scene, Twice(200, 350, SpeedLine));
  const Ink slower = Draw(scene, Twice(200, 370, SlowerHint));
  const Ink faster = Draw(scene, Twice(200, 390, FasterHint));
  struct Case {
    const char* what;
    const Ink& first;
    const Ink& second;
    bool sideBySide;
  } cases[] = {
      {"'<' before the '0' and its shadow", openingBracket, digits, true},
      {"the '6' and its shadow before '>'", digits, closingBracket, true},
      {"the speed line above the slower hint", speedLine, slower, false},
      {"the digits above the slower hint", digits, slower, false},
      {"the slower hint above the faster one", slower, faster, false},
  };
  for (const Case& c : cases) {
    const Span first = c.sideBySide ? Columns(c.first) : Rows(c.first);
    const Span second = c.sideBySide ? Columns(c.second) : Rows(c.second);
    ASSERT_FALSE(first.Empty() || second.Empty()) << c.what;
    EXPECT_LT(first.Last + 1, second.First) << c.what << ": ink up to " << first.Last << ", then from " << second.First;
  }
}

// The fraction of each blank counts: 20 blanks stand 20 design widths wide,
// not 20 whole-pixel widths, and the key's ink is its glyph's at that pen.
TEST(ShippedPanel, TheKeyOfEachHintStandsWhereItsTwentyBlanksPutIt) {
  using namespace paneltexts;
  ShippedScene scene;
  const int32_t blank64 = scene.glyphs.Render(U' ', 16).Advance64;
  struct Case {
    const std::string& hint;
    char32_t key;
    int32_t y;
  } cases[] = {{SlowerHint, U'-', 370}, {FasterHint, U'=', 390}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.hint.find_first_not_of(' '), 20u);
    const GlyphMask key = scene.glyphs.Render(c.key, 16);
    const Ink ink = Draw(scene, Twice(200, c.y, c.hint.substr(0, 21)));
    const Span columns = Columns(ink);
    const int32_t pen = 200 + (20 * blank64 + 32) / 64;
    EXPECT_EQ(columns.First, pen + key.Left) << c.hint;
    EXPECT_EQ(columns.Last, pen + 1 + key.Left + key.Width - 1) << c.hint;
    // Exactly the key's pixels, twice.
    const int64_t inked = std::count(ink.begin(), ink.end(), 1);
    const int64_t keyInk = std::count(key.Bits.begin(), key.Bits.end(), 1);
    EXPECT_LE(inked, 2 * keyInk);
    EXPECT_GE(inked, keyInk + 1);
  }
}

// On the frame as the scene draws it, panel and speed line: between the
// brackets and the digits every pixel stays as it was, whichever digit is lit.
TEST(ShippedPanel, AtEverySpeedLevelTheBracketsClearTheDigitsOnTheFrame) {
  ShippedScene scene;
  const Span opening = Columns(Draw(scene, Twice(200, 350, UpToOpeningBracket())));
  const Span digits = Columns(Draw(scene, Digits()));
  const Span closing = Columns(
      Minus(Draw(scene, Twice(200, 350, paneltexts::SpeedLine)), Draw(scene, Twice(200, 350, UpToOpeningBracket()))));
  TKORVANE& f = scene.form;
  f.PanelX = 0;
  f.PanelFloatY = 0.0;
  for (int32_t level = 0; level <= 6; ++level) {
    f.SpeedLevel = level;
    for (const bool speedLine : {false, true}) {
      scene.Back().EraseRect(Rect(0, 0, kWidth, kHeight), 0);
      f.DrawMessagePanel();
      if (speedLine) {
        f.SpeedDisplayTicks = 5;
        f.DrawSpeedLine();
      }
      const auto clear = [&](int32_t from, int32_t to) {
        for (int32_t x = from; x <= to; ++x)
          for (int32_t y = 340; y < 372; ++y)
            if (scene.Back().Pixel(x, y) != 0) return false;
        return true;
      };
      EXPECT_TRUE(clear(opening.Last + 1, digits.First - 1)) << "level " << level;
      EXPECT_TRUE(clear(digits.Last + 1, closing.First - 1)) << "level " << level;
      EXPECT_LT(opening.Last + 1, digits.First);
      EXPECT_LT(digits.Last + 1, closing.First);
    }
  }
}

// On even frames the price figure is drawn again in white: every white pixel
// lands on one the yellow figure inked, and every yellow pixel of the figure
// turns white.
TEST(ShippedPanel, ThePriceOverlaysWhiteInkFallsExactlyOnTheYellowFigure) {
  ShippedScene scene;
  TKORVANE& f = scene.form;
  constexpr uint8_t kYellow = 240, kWhite = 243;
  const auto frame = [&](int32_t ticks) {
    f.CycleTicks = ticks;
    scene.Back().EraseRect(Rect(0, 0, kWidth, kHeight), 0);
    f.DrawMessagePanel();
    std::vector<uint8_t> band;
    for (int32_t y = 290; y < 315; ++y)
      for (int32_t x = 0; x < kWidth; ++x) band.push_back(scene.Back().Pixel(x, y));
    return band;
  };
  for (const int32_t panelX : {0, 37}) {
    f.PanelX = panelX;
    const std::vector<uint8_t> odd = frame(11), even = frame(12);
    int64_t white = 0, firstColumn = kWidth, lastColumn = -1;
    for (size_t i = 0; i < odd.size(); ++i) {
      if (even[i] == odd[i]) continue;
      ASSERT_EQ(even[i], kWhite) << "pixel " << i % kWidth << "," << 290 + i / kWidth;
      ASSERT_EQ(odd[i], kYellow) << "white off the yellow figure at " << i % kWidth << "," << 290 + i / kWidth;
      ++white;
      firstColumn = std::min<int64_t>(firstColumn, int64_t(i % kWidth));
      lastColumn = std::max<int64_t>(lastColumn, int64_t(i % kWidth));
    }
    // As much white as the figure has ink, and no yellow of the figure left.
    const Ink figure = Draw(scene, {{0, 0, paneltexts::PriceFigure}});
    EXPECT_EQ(white, std::count(figure.begin(), figure.end(), 1)) << panelX;
    const Span figureColumns = Columns(figure);
    EXPECT_EQ(lastColumn - firstColumn, figureColumns.Last - figureColumns.First) << panelX;
    for (size_t i = 0; i < even.size(); ++i) {
      const int64_t x = int64_t(i % kWidth);
      if (x >= firstColumn && x <= lastColumn) {
        EXPECT_NE(even[i], kYellow) << "yellow left at " << x;
      }
    }
  }
}

// Text that fails half-way through the panel (here the face gives no glyph for
// the price line's first character) must not leave the back buffer's canvas
// held: the display still shows when it comes back, and a key still ends the
// saver with its fade.
TEST(Panel, TextFailingHalfWayGivesTheCanvasBack) {
  class FailingGlyphs : public headless::BoxGlyphs {
   public:
    GlyphMask Render(char32_t character, int32_t pixelSize) override {
      if (character == U'월') throw std::runtime_error("no glyph");
      return BoxGlyphs::Render(character, pixelSize);
    }
  } glyphs;
  headless::Backend backend(&glyphs);
  TApplication app(backend.Services);
  TKORVANE form(app, FakeLibrary());
  app.Activate();  // the set-up draws the panel, and its text fails
  ASSERT_FALSE(form.SetUpComplete());
  ASSERT_EQ(backend.Os.Beeps, 1);
  EXPECT_FALSE(form.DGCScreen1.BackBuffer()->CanvasHeld());

  const int64_t presents = backend.Display.Presents();
  app.Deactivate();
  app.Activate();  // the display restores its pages and repaints with a flip
  EXPECT_EQ(backend.Display.Presents(), presents + 1);
  EXPECT_EQ(backend.Os.Beeps, 1);

  form.FormKeyPress('x');
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(backend.Display.Presents(), presents + 1 + 101) << "the fade runs";
}
