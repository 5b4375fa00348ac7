// The emblem that stands in the bottom-left corner: a globe in a gold
// meridian ring on a turned foot, lit from the top left.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

// Radial shading in hard bands, brightest at the light's spot.
void FillSphereBands(cairo_t* cr, double cx, double cy, double r, Ramp ramp, int from, int to) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, 0, cx, cy, r * 1.05);
  const int n = std::abs(to - from) + 1;
  for (int i = 0; i < n; ++i) {
    const Rgb c = RampColour(ramp, from + (to > from ? i : -i));
    cairo_pattern_add_color_stop_rgb(p, double(i) / n, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, double(i + 1) / n, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Orthographic view of the globe turned by `spin` and tilted by `tilt`.
struct View {
  double cx, cy, r, spin, tilt;
  // Screen point of (longitude, latitude) in degrees; false when behind.
  bool Project(double lon, double lat, double& x, double& y) const {
    const double l = (lon + spin) * M_PI / 180, p = lat * M_PI / 180;
    double vx = std::cos(p) * std::sin(l), vy = std::sin(p), vz = std::cos(p) * std::cos(l);
    const double ty = vy * std::cos(tilt) - vz * std::sin(tilt), tz = vy * std::sin(tilt) + vz * std::cos(tilt);
    x = cx + r * vx;
    y = cy - r * ty;
    return tz >= 0;
  }
};

// Land masses as clusters of round patches on the sphere (lon, lat, radius).
struct Patch {
  double lon, lat, radius;
};
const Patch kLand[] = {
    {-100, 45, 20}, {-85, 30, 14}, {-110, 58, 16}, {-75, 10, 8},   {-62, -12, 18},
    {-58, -32, 11}, {10, 48, 12},  {22, 8, 20},    {28, -18, 14},  {45, 55, 20},
    {80, 40, 22},   {100, 25, 14}, {-40, 72, 12},  {135, -25, 13}, {75, 18, 9},
};

void LandPath(cairo_t* cr, const View& v) {
  for (const Patch& patch : kLand) {
    bool started = false;
    for (int a = 0; a <= 360; a += 10) {
      const double t = a * M_PI / 180;
      double x, y;
      const double lat = patch.lat + patch.radius * std::sin(t);
      const double lon = patch.lon + patch.radius * std::cos(t) / std::max(0.3, std::cos(patch.lat * M_PI / 180));
      if (!v.Project(lon, lat, x, y)) continue;
      if (!started)
        cairo_move_to(cr, x, y), started = true;
      else
        cairo_line_to(cr, x, y);
    }
    if (started) cairo_close_path(cr);
  }
}

void GridLine(cairo_t* cr, const View& v, bool meridian, double at) {
  bool drawing = false;
  for (int s = -90; s <= 270; s += 3) {
    double x, y;
    const bool front = meridian ? v.Project(at, std::min(90, std::max(-90, s)), x, y) : v.Project(s, at, x, y);
    if (meridian && s > 90) break;
    if (!front) {
      drawing = false;
      continue;
    }
    if (!drawing)
      cairo_move_to(cr, x, y), drawing = true;
    else
      cairo_line_to(cr, x, y);
  }
}

}  // namespace

void DrawGlobe(cairo_t* cr, int width, int height) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double cx = width / 2.0 - 4, cy = 58, r = 46;

  // Foot: a turned plinth standing on the bottom edge, and the stem.
  cairo_save(cr);
  cairo_translate(cr, cx + 4, height - 8);
  cairo_scale(cr, 44, 8);
  cairo_arc(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
  cairo_rectangle(cr, cx - 40, height - 18, 88, 10);
  cairo_close_path(cr);
  FillBandsOutline(cr, cx - 40, 0, cx + 48, 0, Ramp::Gold, 9, 2, {Ramp::Gold, 0});
  cairo_save(cr);
  cairo_translate(cr, cx + 4, height - 18);
  cairo_scale(cr, 44, 7);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  FillBandsOutline(cr, cx - 40, 0, cx + 48, 0, Ramp::Gold, 11, 5, {Ramp::Gold, 1});
  const double stemFoot = height - 20;
  Polygon(cr, {cx - 2, cy + r + 6, cx + 10, cy + r + 6, cx + 16, stemFoot, cx - 8, stemFoot});
  FillBandsOutline(cr, cx - 8, 0, cx + 16, 0, Ramp::Gold, 10, 3, {Ramp::Gold, 0});

  DrawGlobeBall(cr, cx, cy, r);
}

void DrawGlobeBall(cairo_t* cr, double cx, double cy, double r) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const View view{cx, cy, r, 20, 0.35};
  // The sphere: ocean, land, then the grid.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  FillSphereBands(cr, cx, cy, r, Ramp::Blue, 10, 1);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
  cairo_clip(cr);
  LandPath(cr, view);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  FillSphereBands(cr, cx, cy, r, Ramp::Green, 9, 1);
  for (int m = -180; m < 180; m += 30) GridLine(cr, view, true, m);
  for (int p = -60; p <= 60; p += 30) GridLine(cr, view, false, p);
  SetTone(cr, {Ramp::Teal, 9}, 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A soft gleam at the lit spot.
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.42, cy - r * 0.48);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 12, 6);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetTone(cr, {Ramp::Grey, 15}, 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetTone(cr, {Ramp::Blue, 0});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  // The meridian ring, tilted with the axis, in front on the right.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, 0.35);
  cairo_arc(cr, 0, 0, r + 7, -M_PI / 2 - 0.2, M_PI / 2 + 0.2);
  cairo_arc_negative(cr, 0, 0, r + 2, M_PI / 2 + 0.2, -M_PI / 2 - 0.2);
  cairo_close_path(cr);
  cairo_restore(cr);
  FillBandsOutline(cr, cx, cy - r, cx + r, cy + r, Ramp::Gold, 11, 3, {Ramp::Gold, 0});
  // Pivots at the poles.
  for (double s : {-1.0, 1.0}) {
    const double px = cx + s * -(r + 4.5) * std::sin(0.35), py = cy + s * (r + 4.5) * std::cos(0.35);
    cairo_arc(cr, px, py, 4, 0, 2 * M_PI);
    FillOutline(cr, {Ramp::Gold, 10}, {Ramp::Gold, 1});
  }
}

}  // namespace art
