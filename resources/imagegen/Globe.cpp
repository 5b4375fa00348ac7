// The emblem that stands in the bottom-left corner: a globe on a stand.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {

void DrawGlobe(cairo_t* cr, int width, int height) {
  const double cx = width / 2.0, r = 54, cy = r + 4;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  FillBandsOutline(cr, cx - r, cy - r, cx + r, cy + r, Ramp::Blue, 10, 2, {Ramp::Blue, 0}, 2);
  cairo_rectangle(cr, cx - 30, height - 14, 60, 14);
  FillBandsOutline(cr, 0, height - 14, 0, height, Ramp::Gold, 9, 3, {Ramp::Gold, 0});
}

}  // namespace art
