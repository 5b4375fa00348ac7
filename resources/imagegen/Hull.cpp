// The hull: a heavy freighter seen from the side, nose left, two engines at
// the stern whose nozzle exits sit exactly where the scene draws the flames.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

constexpr Tone kLine{Ramp::Steel, 0};

// The scene draws the flames at (W - 100, 17) and (W - 10, 380), 5 px under
// the nozzles; the exits are therefore at x = 545 and x = 635.
struct Engine {
  double intakeX, exitX, centreY, radius;
};
constexpr Engine kUpper{318, 545, 42.5, 28};
constexpr Engine kLower{352, 635, 405.5, 30};

// y of a straight edge from (x0, y0) to (x1, y1) at x.
double Along(double x, double x0, double y0, double x1, double y1) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); }

// The body's four edges meet at the nose; between them lie the lit deck,
// the side and the shadowed belly.
constexpr double kNoseX = 6, kNoseY = 238, kSternX = 602;
double Deck(double x) { return x < 200 ? Along(x, kNoseX, kNoseY, 200, 184) : Along(x, 200, 184, kSternX, 150); }
double UpperChine(double x) { return x < 200 ? Along(x, kNoseX, kNoseY, 200, 214) : Along(x, 200, 214, kSternX, 202); }
double LowerChine(double x) { return x < 200 ? Along(x, kNoseX, kNoseY, 200, 262) : Along(x, 200, 262, kSternX, 284); }
double Keel(double x) { return x < 220 ? Along(x, kNoseX, kNoseY, 220, 302) : Along(x, 220, 302, kSternX, 334); }

void Strip(cairo_t* cr, double (*upper)(double), double (*lower)(double)) {
  cairo_move_to(cr, kNoseX, kNoseY);
  for (double x = 20; x <= kSternX; x += 2) cairo_line_to(cr, x, upper(x));
  for (double x = kSternX; x >= 20; x -= 2) cairo_line_to(cr, x, lower(x));
  cairo_close_path(cr);
}

void BodyPath(cairo_t* cr) { Strip(cr, Deck, Keel); }

// Seams across a facet: a dark groove with a lit lip below and right of it.
void Seams(cairo_t* cr, double (*upper)(double), double (*lower)(double), int dark, int light) {
  cairo_save(cr);
  Strip(cr, upper, lower);
  cairo_clip(cr);
  for (double x = 92; x < kSternX; x += 46) {
    VLine(cr, std::floor(x), 0, 480, {Ramp::Steel, dark});
    VLine(cr, std::floor(x) + 1, 0, 480, {Ramp::Steel, light});
  }
  cairo_restore(cr);
}

// Hull plating: small plates a shade off the facet, placed by a fixed pattern.
void Plates(cairo_t* cr, double (*upper)(double), double (*lower)(double), int tone, unsigned seed) {
  cairo_save(cr);
  Strip(cr, upper, lower);
  cairo_clip(cr);
  for (int i = 0; i < 18; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double x = 60 + (seed >> 8) % 520;
    seed = seed * 1103515245u + 12345u;
    const double t = ((seed >> 8) % 100) / 100.0;
    const double y = std::floor(upper(x) + (lower(x) - upper(x)) * (0.2 + 0.6 * t));
    const double w = 8 + (seed >> 4) % 22, h = 3 + (seed >> 12) % 5;
    cairo_rectangle(cr, std::floor(x), y, w, h);
    SetTone(cr, {Ramp::Steel, tone});
    cairo_fill(cr);
    HLine(cr, std::floor(x), std::floor(x) + w, y + h, {Ramp::Steel, tone - 2});
  }
  cairo_restore(cr);
}

void Pylon(cairo_t* cr, std::initializer_list<double> xy) {
  Polygon(cr, xy);
  const double* p = xy.begin();
  FillBandsOutline(cr, p[0], 0, p[2], 0, Ramp::Steel, 9, 5, kLine);
}

void Nacelle(cairo_t* cr, const Engine& e) {
  const double top = e.centreY - e.radius, bottom = e.centreY + e.radius;
  const double bellX = e.exitX - 30;
  // Barrel, rounded at the intake.
  cairo_move_to(cr, bellX, top);
  cairo_line_to(cr, e.intakeX + e.radius, top);
  cairo_curve_to(cr, e.intakeX, top, e.intakeX - 6, e.centreY - 8, e.intakeX - 6, e.centreY);
  cairo_curve_to(cr, e.intakeX - 6, e.centreY + 8, e.intakeX, bottom, e.intakeX + e.radius, bottom);
  cairo_line_to(cr, bellX, bottom);
  cairo_close_path(cr);
  FillBandsOutline(cr, 0, top, 0, bottom, Ramp::Steel, 14, 3, kLine);

  // Intake ring and a dark scoop mouth.
  cairo_save(cr);
  cairo_translate(cr, e.intakeX + 6, e.centreY);
  cairo_scale(cr, 5, e.radius - 6);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  FillOutline(cr, {Ramp::Glass, 0}, {Ramp::Steel, 8}, 2);

  // Rings along the barrel.
  for (double x = e.intakeX + 40; x < bellX - 8; x += 34) {
    cairo_save(cr);
    cairo_rectangle(cr, x, top, 4, bottom - top);
    cairo_clip(cr);
    cairo_rectangle(cr, x, top, 4, bottom - top);
    FillBands(cr, 0, top, 0, bottom, Ramp::Steel, 11, 1);
    cairo_restore(cr);
    VLine(cr, x + 4, top + 1, bottom, {Ramp::Steel, 12});
  }
  // A red warning band near the bell and a lit strip along the top.
  cairo_rectangle(cr, bellX - 22, top + 1, 8, bottom - top - 1);
  FillBands(cr, 0, top, 0, bottom, Ramp::Red, 9, 2);
  HLine(cr, e.intakeX + e.radius - 4, bellX - 2, top + 3, {Ramp::Steel, 15});

  // The bell flares out to the exit.
  Polygon(cr, {bellX, top + 6, e.exitX - 0.5, top - 2, e.exitX - 0.5, bottom + 2, bellX, bottom - 6});
  FillBandsOutline(cr, 0, top - 2, 0, bottom + 2, Ramp::Steel, 10, 1, kLine);
  for (double x = bellX + 5; x < e.exitX - 6; x += 6) {
    const double flare = (x - bellX) / 30.0 * 8;
    VLine(cr, x, top + 6 - flare + 1, bottom - 6 + flare, {Ramp::Steel, 2});
  }
  // The exit seen slightly from behind: a hot rim around a black throat.
  cairo_save(cr);
  cairo_translate(cr, e.exitX - 4, e.centreY);
  cairo_scale(cr, 3.5, e.radius + 1);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetTone(cr, {Ramp::Red, 5});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, e.exitX - 3.5, e.centreY);
  cairo_scale(cr, 2.5, e.radius - 3);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
}

void Windows(cairo_t* cr) {
  for (double x = 120; x < 580; x += 9) {
    if (std::fmod(x, 90) < 18) continue;  // bulkheads
    const double y = std::floor(UpperChine(x) + 12);
    cairo_rectangle(cr, x, y, 4, 3);
    SetTone(cr, {Ramp::Glass, 0});
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, 3, 2);
    SetTone(cr, {Ramp::Gold, 10});
    cairo_fill(cr);
  }
}

void Bridge(cairo_t* cr) {
  Polygon(cr, {250, Deck(250) + 2, 272, 138, 352, 132, 378, Deck(378) + 2});
  FillBandsOutline(cr, 0, 132, 0, 170, Ramp::Steel, 14, 8, kLine);
  Polygon(cr, {272, 138, 352, 132, 358, 142, 268, 146});
  SetTone(cr, {Ramp::Steel, 15});
  cairo_fill(cr);
  for (double x = 278; x < 350; x += 8) {
    cairo_rectangle(cr, x, 148, 5, 4);
    SetTone(cr, {Ramp::Teal, 8});
    cairo_fill(cr);
    HLine(cr, x, x + 5, 151, {Ramp::Teal, 4});
  }
  // Antenna mast.
  VLine(cr, 300, 112, 134, {Ramp::Steel, 12});
  VLine(cr, 301, 112, 134, {Ramp::Steel, 4});
  cairo_rectangle(cr, 298, 110, 6, 3);
  SetTone(cr, {Ramp::Red, 8});
  cairo_fill(cr);
}

void Canopy(cairo_t* cr) {
  cairo_move_to(cr, 64, Deck(64) + 1);
  cairo_curve_to(cr, 80, 196, 120, 188, 150, Deck(150) + 1);
  cairo_close_path(cr);
  FillBandsOutline(cr, 0, 188, 0, 222, Ramp::Teal, 9, 3, kLine);
  cairo_move_to(cr, 84, 204);
  cairo_curve_to(cr, 94, 198, 110, 195, 124, 196);
  SetTone(cr, {Ramp::Teal, 9});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void Stern(cairo_t* cr) {
  cairo_rectangle(cr, kSternX - 0.5, 152.5, 12, 180);
  FillBandsOutline(cr, 0, 152, 0, 332, Ramp::Steel, 6, 1, kLine);
  for (double y = 170; y < 320; y += 24) {
    cairo_rectangle(cr, kSternX + 2, y, 8, 14);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_rectangle(cr, kSternX + 2, y + 10, 8, 4);
    SetTone(cr, {Ramp::Red, 3});
    cairo_fill(cr);
  }
}

}  // namespace

void DrawHull(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Pylons first: the body and the engines cover their ends.
  Pylon(cr, {392, Deck(392) + 6, 470, Deck(470) + 6, 520, kUpper.centreY, 446, kUpper.centreY});
  Pylon(cr, {420, Keel(420) - 6, 500, Keel(500) - 6, 560, kLower.centreY, 480, kLower.centreY});

  BodyPath(cr);
  SetTone(cr, kLine);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Strip(cr, Deck, UpperChine);
  FillBands(cr, 0, 150, 0, 214, Ramp::Steel, 13, 9);
  Strip(cr, UpperChine, LowerChine);
  FillBands(cr, 0, 202, 0, 284, Ramp::Steel, 8, 6);
  Strip(cr, LowerChine, Keel);
  FillBands(cr, 0, 262, 0, 334, Ramp::Steel, 5, 2);
  Seams(cr, Deck, UpperChine, 6, 14);
  Seams(cr, UpperChine, LowerChine, 4, 10);
  Seams(cr, LowerChine, Keel, 1, 6);
  Plates(cr, Deck, UpperChine, 11, 7);
  Plates(cr, UpperChine, LowerChine, 7, 11);
  Plates(cr, LowerChine, Keel, 4, 5);

  // The chines catch the light; a red stripe runs along the upper one.
  for (double x = kNoseX; x < kSternX; x += 1) {
    cairo_rectangle(cr, x, std::floor(UpperChine(x)), 1, 1);
    SetTone(cr, {Ramp::Steel, 15});
    cairo_fill(cr);
    cairo_rectangle(cr, x, std::floor(LowerChine(x)), 1, 1);
    SetTone(cr, {Ramp::Steel, 2});
    cairo_fill(cr);
    if (x > 150) {
      cairo_rectangle(cr, x, std::floor(UpperChine(x)) + 3, 1, 3);
      SetTone(cr, {Ramp::Red, 7});
      cairo_fill(cr);
      cairo_rectangle(cr, x, std::floor(UpperChine(x)) + 6, 1, 1);
      SetTone(cr, {Ramp::Red, 3});
      cairo_fill(cr);
    }
  }
  Windows(cr);
  Bridge(cr);
  Canopy(cr);
  Stern(cr);
  Text(cr, "KV-07", 540, LowerChine(540) - 6, 14, "DejaVu Sans", true, {Ramp::Steel, 13});

  Nacelle(cr, kUpper);
  Nacelle(cr, kLower);

  // Nothing of the hull may lie right of the exits: the flames show there.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, kUpper.exitX, 0, 640 - kUpper.exitX, 100);
  cairo_rectangle(cr, kLower.exitX, 360, 640 - kLower.exitX, 120);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

}  // namespace art
