// The message panel: every line drawn twice, an edge colour and then the face
// colour one pixel right and down.
#include <algorithm>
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
  canvas->Font.Color = clGreen;
  text(160, 190, AdLine1);
  text(160, 210, AdLine2);
  text(160, 230, AdLine3);
  text(160, 250, Empty);
  text(160, 270, Contact);
  text(160, 290, PriceLine);
  text(200, 330, Empty);
  text(200, 350, SpeedLine);

  for (int32_t digit = 0; digit <= 6; ++digit) text(360 + 10 * digit, 350, Digit[size_t(digit)]);
  canvas->Font.Color = clBlue;
  if (SpeedLevel >= 0 && SpeedLevel <= 6) text(360 + 10 * SpeedLevel, 350, Digit[size_t(SpeedLevel)]);

  canvas->Font.Color = clGreen;
  text(200, 370, SlowerHint);
  text(200, 390, FasterHint);

  canvas->Font.Color = clYellow;
  text(161, 191, AdLine1);
  text(161, 211, AdLine2);
  text(161, 231, AdLine3);
  text(161, 251, Empty);
  text(161, 271, Contact);
  text(161, 291, PriceLine);

  // The price figure blinks: white on even frames.
  if (CycleTicks % 2 == 0) {
    canvas->Font.Color = clWhite;
    text(161, 291, priceOverlay_);
    canvas->Font.Color = clYellow;
  }

  text(201, 331, Empty);
  text(201, 351, SpeedLine);

  for (int32_t digit = 0; digit <= 6; ++digit) text(361 + 10 * digit, 351, Digit[size_t(digit)]);
  canvas->Font.Color = clWhite;
  if (SpeedLevel >= 0 && SpeedLevel <= 6) text(361 + 10 * SpeedLevel, 351, Digit[size_t(SpeedLevel)]);

  canvas->Font.Color = clYellow;
  text(201, 371, SlowerHint);
  text(201, 391, FasterHint);

  canvas->Font.Size = 10;
  canvas->Font.Color = clRed;
  text(155 + FooterSway, 430, Footer);
  canvas->Font.Color = clWhite;
  text(156 + FooterSway, 431, Footer);
}
