// The message panel: every line drawn twice, an edge colour and then the face
// colour one pixel right and down; and the panel sequence that ends the
// fly-by, in which the globe and the panel slide away and the panel drops back.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "scene/PanelTexts.h"
#include "scene/saver1.h"

using namespace paneltexts;

namespace {

// The price figure alone, after as many blanks as put every one of its glyphs
// on the pixel column it has within the price line. The canvas rounds each
// pen position to the pixel, so an equal width is not enough: the pens'
// fractions must round alike too. Where no count does that, the nearest.
std::string PriceOverlayFor(TDGCCanvas& canvas, int32_t x) {
  const size_t at = PriceLine.find(PriceFigure);
  const std::vector<int32_t> line = canvas.PenColumns(x, PriceLine);
  const size_t figureFirst = canvas.PenColumns(x, PriceLine.substr(0, at)).size();
  const std::vector<int32_t> wanted(line.begin() + ptrdiff_t(figureFirst),
                                    line.begin() + ptrdiff_t(figureFirst + canvas.PenColumns(x, PriceFigure).size()));
  const int64_t blank = std::max<int64_t>(1, canvas.TextAdvance(" "));
  const int64_t prefix = canvas.TextAdvance(PriceLine.substr(0, at));
  const int64_t nearest = (prefix + blank / 2) / blank;
  for (int64_t count : {nearest, nearest - 1, nearest + 1}) {
    if (count < 0) continue;
    const std::string overlay = std::string(size_t(count), ' ') + PriceFigure;
    const std::vector<int32_t> columns = canvas.PenColumns(x, overlay);
    if (std::equal(wanted.begin(), wanted.end(), columns.begin() + count)) return overlay;
  }
  return std::string(size_t(nearest), ' ') + PriceFigure;
}

// One pass over the lines below the headline, with (x, y) as the panel's
// origin: every line in ink, and the speed's digit over its row in mark, as
// the blinking price figure over its line when one is given.
void DrawBodyPass(TDGCCanvas& canvas, int32_t x, int32_t y, int32_t speedLevel, TColor ink, TColor mark,
                  const std::string* priceOverlay) {
  auto text = [&](int32_t dx, int32_t dy, const std::string& line) { canvas.TextOut(x + dx, y + dy, line); };
  canvas.Font.Color = ink;
  text(160, 190, AdLine1);
  text(160, 210, AdLine2);
  text(160, 230, AdLine3);
  text(160, 250, Empty);
  text(160, 270, Contact);
  text(160, 290, PriceLine);
  if (priceOverlay) {
    canvas.Font.Color = mark;
    text(160, 290, *priceOverlay);
    canvas.Font.Color = ink;
  }

  text(200, 330, Empty);
  text(200, 350, SpeedLine);

  for (int32_t digit = 0; digit <= 6; ++digit) text(360 + 10 * digit, 350, Digit[size_t(digit)]);
  canvas.Font.Color = mark;
  if (speedLevel >= 0 && speedLevel <= 6) text(360 + 10 * speedLevel, 350, Digit[size_t(speedLevel)]);

  canvas.Font.Color = ink;
  text(200, 370, SlowerHint);
  text(200, 390, FasterHint);
}

}  // namespace

void TKORVANE::DrawMessagePanel() {
  PanelY = Round(PanelFloatY);
  TDGCCanvas* canvas = DGCScreen1.BackBuffer()->Canvas();
  const TDGCCanvasRelease release(canvas);
  auto text = [&](int32_t x, int32_t y, const std::string& line) { canvas->TextOut(PanelX + x, PanelY + y, line); };
  canvas->Brush.Style = bsClear;
  if (priceOverlay_.empty()) {
    canvas->Font.Size = 12;
    priceOverlay_ = PriceOverlayFor(*canvas, 161);
  }

  canvas->Font.Size = 24;
  canvas->Font.Color = clBlue;
  text(90, 120, Headline);
  canvas->Font.Color = clTeal;
  text(91, 121, Headline);

  canvas->Font.Size = 12;
  DrawBodyPass(*canvas, PanelX, PanelY, SpeedLevel, clGreen, clBlue, nullptr);
  // The price figure blinks: white on even frames.
  DrawBodyPass(*canvas, PanelX + 1, PanelY + 1, SpeedLevel, clYellow, clWhite,
               CycleTicks % 2 == 0 ? &priceOverlay_ : nullptr);

  canvas->Font.Size = 10;
  canvas->Font.Color = clRed;
  text(155 + FooterSway, 430, Footer);
  canvas->Font.Color = clWhite;
  text(156 + FooterSway, 431, Footer);
}

void TKORVANE::PanelSequenceStep() {
  // The globe creeps away, then speeds up with its distance.
  if (PanelDropTicks == 0 && SpeedLevel != 0) {
    GlobeX += Random(2);
    GlobeX += Random(Round((GlobeX / 5) / double(7 - SpeedLevel)));
  }

  if (GlobeX > 800 && PanelDropTicks == 0) {
    // The panel follows the same way; once under way even level 0 moves it.
    if (GlobeX > 1000) {
      if (SpeedLevel != 0) PanelX += Random(2);
      PanelX += Random(Round((PanelX / 5) / double(7 - SpeedLevel)));
    }
    if (PanelX > 800) {
      DGCStarField2.Velocity = 1;
      if (PanelX > 1000) {
        PanelDropTicks = 1;
        PanelX = 0;
        PanelFloatY = -480.0;
        GlobeX = -200;
      }
    }
  }

  // Once the panel rests nothing moves until the restart.
  if (RestTicks == 0 && PanelDropTicks != 0) {
    // The globe rolls back into its corner, slowing on the way.
    if (SpeedLevel != 0 && GlobeX < 0) {
      if (std::abs(GlobeX) > 30)
        GlobeX += Round((std::abs(GlobeX) / 5) / double(7 - SpeedLevel));
      else
        GlobeX += 2;
    }

    PanelDropTicks += 1;

    // Falling gains speed; rising loses it at the same rate but covers half
    // the distance, so each bounce is about half as high.
    if (PanelSpeedY <= 0) PanelDirY = 1;
    PanelSpeedY += SpeedLevel * 0.2 * PanelDirY;
    double f = PanelDirY == -1 ? 0.15 : 0.3;
    PanelStepY = PanelSpeedY * (PanelSpeedY * f);
    if (PanelDirY == 1)
      PanelFloatY += PanelStepY * SpeedLevel * 0.1;
    else
      PanelFloatY -= PanelStepY * SpeedLevel * 0.1;
    if (PanelFloatY > 0) PanelDirY = -1;
  }

  DrawMessagePanel();
}
