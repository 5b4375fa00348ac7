// Exhaust flames: the left end sits on the nozzle, white-hot there, cooling
// through yellow and orange to a red tip on the right.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

// A tongue from the nozzle (x = 0, half height `half`) to its tip at `length`,
// its edges rippled so that the frames flicker against each other.
void Tongue(cairo_t* cr, double cy, double half, double length, double ripple, double phase) {
  const int n = 48;
  cairo_move_to(cr, 0, cy - half);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n;
    const double x = t * length;
    const double w = half * std::pow(1.0 - t, 0.8) * (1.0 + ripple * std::sin(t * 17.0 + phase));
    cairo_line_to(cr, x, cy - w);
  }
  for (int i = n; i >= 0; --i) {
    const double t = double(i) / n;
    const double x = t * length;
    const double w = half * std::pow(1.0 - t, 0.8) * (1.0 + ripple * std::sin(t * 13.0 + phase + 2.1));
    cairo_line_to(cr, x, cy + w);
  }
  cairo_close_path(cr);
}

}  // namespace

void DrawFlame(cairo_t* cr, int width, int height, int variant) {
  const double cy = height / 2.0;
  const double half = height / 2.0 - 1.0;
  const double phase = variant * 1.7;
  struct Layer {
    double halfScale, lengthScale;
    int from, to;  // Flame ramp steps, nozzle end to tip
  };
  const Layer layers[] = {
      {1.00, 1.00, 5, 0},   // red-orange glow
      {0.78, 0.80, 8, 2},   // orange
      {0.55, 0.58, 10, 5},  // yellow
      {0.32, 0.34, 11, 9},  // white core
  };
  for (const Layer& l : layers) {
    const double length = width * l.lengthScale;
    Tongue(cr, cy, half * l.halfScale, length, 0.12, phase + l.halfScale * 3.0);
    FillBands(cr, 0, 0, length, 0, Ramp::Flame, l.from, l.to);
  }
  // Shock diamonds in the core make the longer plumes read as thrust.
  if (width > 60) {
    for (double x = width * 0.12; x < width * 0.5; x += width * 0.14) {
      Polygon(cr, {x - 4, cy, x, cy - half * 0.22, x + 4, cy, x, cy + half * 0.22});
      SetTone(cr, {Ramp::Flame, 11});
      cairo_fill(cr);
    }
  }
}

}  // namespace art
