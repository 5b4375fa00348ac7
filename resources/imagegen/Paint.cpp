/*
 * Puts palette colours and simple shapes onto a cairo surface. SetTone and Bands turn ramp steps
 * into cairo sources, while RoundedRect and Polygon add outlines to the current path without
 * painting. The fill functions then paint that path and clear it, so a shape has to be built
 * before the fill is called. HLine and VLine add their own rectangle and fill at once, so an
 * outline still pending would be painted with them.
 */
#include "resources/imagegen/Paint.h"

#include <cmath>

namespace art {

void SetTone(cairo_t* cr, Tone tone, double alpha) {
  const Rgb c = RampColour(tone.ramp, tone.step);
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Two stops per step carry the same colour and neighbouring steps share an offset, which makes the
// edge hard. From 12 to 9 gives n = 4 and dir = -1: step 12 fills 0 to 0.25, step 11 fills 0.25 to
// 0.5, and so on. The caller owns the pattern and must destroy it.
cairo_pattern_t* Bands(double x0, double y0, double x1, double y1, Ramp ramp, int from, int to) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  const int n = std::abs(to - from) + 1;
  const int dir = to >= from ? 1 : -1;
  for (int i = 0; i < n; ++i) {
    const Rgb c = RampColour(ramp, from + dir * i);
    cairo_pattern_add_color_stop_rgb(p, double(i) / n, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, double(i + 1) / n, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  return p;
}

void FillBands(cairo_t* cr, double x0, double y0, double x1, double y1, Ramp ramp, int from, int to) {
  cairo_pattern_t* p = Bands(x0, y0, x1, y1, ramp, from, to);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void FillOutline(cairo_t* cr, Tone fill, Tone line, double lineWidth) {
  SetTone(cr, fill);
  cairo_fill_preserve(cr);
  SetTone(cr, line);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void FillBandsOutline(cairo_t* cr, double x0, double y0, double x1, double y1, Ramp ramp, int from, int to, Tone line,
                      double lineWidth) {
  cairo_pattern_t* p = Bands(x0, y0, x1, y1, ramp, from, to);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context keeps its own reference until SetTone replaces the source.
  cairo_pattern_destroy(p);
  SetTone(cr, line);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<double> xy) {
  const double* p = xy.begin();
  cairo_move_to(cr, p[0], p[1]);
  // The list needs at least one pair for the starting point; a trailing odd number is ignored.
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
  cairo_close_path(cr);
}

void HLine(cairo_t* cr, double x0, double x1, double y, Tone tone) {
  cairo_rectangle(cr, x0, y, x1 - x0, 1);
  SetTone(cr, tone);
  cairo_fill(cr);
}

void VLine(cairo_t* cr, double x, double y0, double y1, Tone tone) {
  cairo_rectangle(cr, x, y0, 1, y1 - y0);
  SetTone(cr, tone);
  cairo_fill(cr);
}

void Box(cairo_t* cr, double x, double y, double w, double h, double dx, double dy, BoxTones t) {
  const Tone line{t.ramp, t.outline};
  // The front face comes last, so its outline covers the edges it shares with the top and side.
  Polygon(cr, {x, y, x + dx, y - dy, x + w + dx, y - dy, x + w, y});
  FillOutline(cr, {t.ramp, t.top}, line);
  Polygon(cr, {x + w, y, x + w + dx, y - dy, x + w + dx, y + h - dy, x + w, y + h});
  FillOutline(cr, {t.ramp, t.side}, line);
  cairo_rectangle(cr, x, y, w, h);
  FillOutline(cr, {t.ramp, t.front}, line);
}

// The dark lines come last and so own the top-right and bottom-left corner pixels.
void Bevel(cairo_t* cr, double x, double y, double w, double h, Ramp ramp, int light, int dark) {
  HLine(cr, x, x + w, y, {ramp, light});
  VLine(cr, x, y, y + h, {ramp, light});
  HLine(cr, x, x + w, y + h - 1, {ramp, dark});
  VLine(cr, x + w - 1, y, y + h, {ramp, dark});
}

double Text(cairo_t* cr, const char* utf8, double cx, double baseline, double size, const char* face, bool bold,
            Tone tone) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8, &e);
  cairo_move_to(cr, cx - e.x_advance / 2, baseline);
  SetTone(cr, tone);
  cairo_show_text(cr, utf8);
  return e.x_advance;
}

}  // namespace art
