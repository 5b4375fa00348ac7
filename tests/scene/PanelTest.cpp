// The message panel and the speed line as drawn on the back buffer.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/linux/FreeTypeGlyphs.h"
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
  const int32_t figureX = 161 + 34 * 8 + 2;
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

// With the real face, the overlay's figure covers the price line's figure pixel for pixel.
TEST(MessagePanel, PriceOverlayLandsOnTheFigureInTheRealFace) {
  FreeTypeGlyphs face;
  headless::Backend backend(&face);
  TApplication app(backend.Services);
  const std::vector<uint8_t> library = FakeLibrary();
  TKORVANE form(app, library);
  app.Activate();
  TDGCSurface& back = *form.DGCScreen1.BackBuffer();

  const auto render = [&](const std::string& text) {
    back.EraseRect(Rect(0, 0, 640, 480), 0);
    TDGCCanvas* canvas = back.Canvas();
    canvas->Brush.Style = bsClear;
    canvas->Font.Size = 12;
    canvas->Font.Color = clWhite;
    canvas->TextOut(161, 291, text);
    canvas->Release();
    std::vector<uint8_t> mask(640 * 480);
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) mask[size_t(y * 640 + x)] = back.Pixel(x, y) != 0;
    return mask;
  };
  const auto line = render(PanelTexts::PriceLine);
  const auto overlay = render(PanelTexts::PriceOverlay);
  const auto figure = render(PanelTexts::PriceFigure);
  int64_t overlayInk = 0, outside = 0, figureInk = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    overlayInk += overlay[i];
    outside += overlay[i] && !line[i];
    figureInk += figure[i];
  }
  EXPECT_GT(overlayInk, 0) << face.FamilyName();
  EXPECT_EQ(overlayInk, figureInk);
  EXPECT_EQ(outside, 0) << face.FamilyName();
}
