// The lettering pictures: the sale-price caption and the product badge.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

// Used for the Latin lettering as well as the Hangul. If the font is not installed, cairo picks a
// substitute and the text's measurements change.
constexpr const char* kHangulFace = "NanumGothic";

// Outlined, banded lettering: a dark rim, then the face shaded top to bottom.
void Lettering(cairo_t* cr, const char* utf8, double cx, double baseline, double size, Ramp ramp, int topStep,
               int bottomStep, Tone rim, double rimWidth) {
  cairo_select_font_face(cr, kHangulFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8, &e);
  // Centres by advance width: an advance of 100 around cx = 80 starts at x = 30.
  const double x = cx - e.x_advance / 2;
  cairo_move_to(cr, x, baseline);
  cairo_text_path(cr, utf8);
  SetTone(cr, rim);
  cairo_set_line_width(cr, rimWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // The fill consumed the path, so it is built again. The face then covers the inner half of the
  // stroke, and a rimWidth of 5 shows as about 2.5 outside the letters.
  cairo_move_to(cr, x, baseline);
  cairo_text_path(cr, utf8);
  // The bearing is negative for ink above the baseline: with baseline 36, bearing -25 and height
  // 30 the shading runs from 11 to 41.
  FillBands(cr, 0, baseline + e.y_bearing, 0, baseline + e.y_bearing + e.height, ramp, topStep, bottomStep);
}

}  // namespace

void DrawPriceCaption(cairo_t* cr, int width, int height) {
  const double cx = width / 2.0;
  Lettering(cr, "특별 할인가", cx, 36, 30, Ramp::Red, 8, 3, {Ramp::Gold, 10}, 5);
  Lettering(cr, "1,290,000원", cx, height - 18, 34, Ramp::Gold, 11, 4, {Ramp::Red, 1}, 6);
}

void DrawBadge(cairo_t* cr, int width, int height) {
  const double cx = width / 2.0, cy = height / 2.0;
  RoundedRect(cr, 4, 4, width - 8, height - 8, 18);
  FillBandsOutline(cr, 0, 4, 0, height - 4, Ramp::Gold, 10, 3, {Ramp::Gold, 0}, 2);
  // Insets of 4 and 12 leave a gold frame 8 pixels wide around the blue panel.
  RoundedRect(cr, 12, 12, width - 24, height - 24, 12);
  FillBandsOutline(cr, 0, 12, 0, height - 12, Ramp::Blue, 5, 1, {Ramp::Gold, 2}, 1);
  // An orbit swoosh behind the name, and a star riding on it.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + 2);
  cairo_rotate(cr, -0.25);
  // Scaling turns the unit circle into an ellipse with radii 64 and 22. The restore comes before
  // the stroke, so the line keeps an even width of 3 instead of being stretched too.
  cairo_scale(cr, 64, 22);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetTone(cr, {Ramp::Blue, 7});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  const double sx = cx + 54, sy = 27;
  Polygon(cr, {sx, sy - 9, sx + 2.5, sy - 2.5, sx + 9, sy, sx + 2.5, sy + 2.5, sx, sy + 9, sx - 2.5, sy + 2.5, sx - 9,
               sy, sx - 2.5, sy - 2.5});
  SetTone(cr, {Ramp::Gold, 11});
  cairo_fill(cr);
  // The lettering is painted after the orbit and the star, so it covers them where they overlap.
  Lettering(cr, "VELTHORN", cx, cy - 8, 26, Ramp::Gold, 11, 5, {Ramp::Blue, 0}, 3);
  Lettering(cr, "PRO 66", cx, cy + 30, 30, Ramp::Grey, 15, 9, {Ramp::Blue, 0}, 3);
  // Gloss over the upper half of the enamel.
  cairo_save(cr);
  // The clip sits one pixel inside the blue panel and keeps the gloss within its rounded corners;
  // the final restore removes it.
  RoundedRect(cr, 13, 13, width - 26, height - 26, 11);
  cairo_clip(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, width, 0);
  cairo_line_to(cr, width, cy - 30);
  cairo_curve_to(cr, width * 0.6, cy - 14, width * 0.4, cy - 14, 0, cy - 22);
  cairo_close_path(cr);
  SetTone(cr, {Ramp::Grey, 15}, 0.2);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
