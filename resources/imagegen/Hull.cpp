// The hull: a heavy freighter seen from the side, nose left, two engines at
// the stern whose nozzle exits sit exactly where the scene draws the flames.
#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {

void DrawHull(cairo_t* cr) {
  // Upper engine: exit at x = 545 over rows 17..68; lower: x = 635 over rows 380..431.
  Polygon(cr, {10, 240, 200, 170, 560, 150, 600, 200, 600, 290, 560, 330, 200, 310});
  FillBandsOutline(cr, 0, 150, 0, 330, Ramp::Steel, 12, 3, {Ramp::Steel, 0});
  cairo_rectangle(cr, 300.5, 12.5, 244, 62);
  FillBandsOutline(cr, 0, 12, 0, 74, Ramp::Steel, 13, 4, {Ramp::Steel, 0});
  cairo_rectangle(cr, 340.5, 375.5, 294, 62);
  FillBandsOutline(cr, 0, 375, 0, 437, Ramp::Steel, 13, 4, {Ramp::Steel, 0});
  // Black throats just inside the exits.
  cairo_rectangle(cr, 540, 16, 4, 54);
  cairo_rectangle(cr, 630, 379, 4, 54);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_rectangle(cr, 400, 74, 80, 80);
  FillBandsOutline(cr, 400, 0, 480, 0, Ramp::Steel, 10, 4, {Ramp::Steel, 0});
  cairo_rectangle(cr, 420, 326, 80, 50);
  FillBandsOutline(cr, 420, 0, 500, 0, Ramp::Steel, 8, 3, {Ramp::Steel, 0});
}

}  // namespace art
