// The maker's name as chrome lettering that glints and turns about its
// vertical axis; turned past 90 degrees it shows its darker, mirrored back.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

constexpr const char* kTitle = "VELTHORN";
constexpr double kWidth = 556, kHeight = 127;
constexpr double kDepth = 16;  // thickness of the letters' slab

// The title's outline, centred, squeezed horizontally by `squeeze` and moved by `shift`.
void TitlePath(cairo_t* cr, double squeeze, double shift) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, kTitle, &e);
  const double scaleX = 500.0 / e.width, scaleY = 92.0 / e.height;
  cairo_translate(cr, kWidth / 2 + shift, kHeight / 2);
  cairo_scale(cr, scaleX * squeeze, scaleY);
  cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
  cairo_text_path(cr, kTitle);
  cairo_restore(cr);
}

// Chrome: bright sky in the upper half, a dark horizon, warm ground below.
cairo_pattern_t* Chrome(bool back) {
  const int top[] = {11, 10, 9, 8, 7}, bottom[] = {3, 5, 6, 7, 8, 9};
  const int shift = back ? -4 : 0;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kHeight / 2 - 46, 0, kHeight / 2 + 46);
  const int n = 11;
  int band = 0;
  auto add = [&](int step) {
    const Rgb c = RampColour(Ramp::Gold, step + shift);
    cairo_pattern_add_color_stop_rgb(p, double(band) / n, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, double(band + 1) / n, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    ++band;
  };
  for (int s : top) add(s);
  for (int s : bottom) add(s);
  return p;
}

}  // namespace

void DrawBanner(cairo_t* cr, double turnDegrees, double glint) {
  const double a = turnDegrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const bool back = c < 0;
  // The face towards the viewer sits half the depth in front of the axis.
  const double front = (back ? -1 : 1) * kDepth / 2 * s;
  const double hidden = -front;

  // The slab's side: the outline swept from the hidden face to the visible one.
  const int steps = static_cast<int>(std::ceil(std::abs(front - hidden)));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? double(i) / steps : 1.0;
    TitlePath(cr, c, hidden + (front - hidden) * t);
    SetTone(cr, {Ramp::Gold, back ? 1 : 2 + static_cast<int>(t * 2)});
    cairo_fill(cr);
  }

  TitlePath(cr, c, front);
  SetTone(cr, {Ramp::Gold, 0});
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* chrome = Chrome(back);
  cairo_set_source(cr, chrome);
  cairo_fill(cr);
  cairo_pattern_destroy(chrome);

  if (glint >= 0) {
    // A slanted streak of light crossing the letters, clipped to them.
    cairo_save(cr);
    TitlePath(cr, c, front);
    cairo_clip(cr);
    const double x = 40 + glint * (kWidth - 80);
    Polygon(cr, {x - 10, kHeight, x + 20, 0, x + 34, 0, x + 4, kHeight});
    SetTone(cr, {Ramp::Gold, 11});
    cairo_fill(cr);
    Polygon(cr, {x + 40, kHeight, x + 70, 0, x + 76, 0, x + 46, kHeight});
    cairo_fill(cr);
    cairo_restore(cr);
    // A four-pointed sparkle at the streak's top.
    const double sx = x + 24, sy = 16;
    Polygon(cr, {sx - 14, sy, sx - 2, sy - 2, sx, sy - 14, sx + 2, sy - 2, sx + 14, sy, sx + 2, sy + 2, sx, sy + 14,
                 sx - 2, sy + 2});
    SetTone(cr, {Ramp::Grey, 15});
    cairo_fill(cr);
  }
}

}  // namespace art
