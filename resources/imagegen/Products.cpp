// The product pictures: computers, monitors, a scanner and printers in the
// beige plastics and grey of their day, seen from the front, a little from
// the right and above, lit from the top left.
#include <cmath>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

// Light from the top left makes the top face brightest and the right side darkest. The front stays
// at 10 so that the bevels, which use step 13, still stand out against it.
const BoxTones kPlastic{Ramp::Beige, 12, 10, 6, 1};
const BoxTones kDarkPlastic{Ramp::Grey, 8, 6, 3, 0};
constexpr Tone kBeigeLine{Ramp::Beige, 1};
constexpr Tone kRecess{Ramp::Beige, 4};

// Coordinates on pixel centres, so 1-px outlines stay crisp.
double P(double v) { return std::floor(v) + 0.5; }

// A 4 x 2 lamp with a brighter 2 x 1 glint in its top-left corner. Counting back from the ramp's
// end suits ramps of different lengths: Green, with 10 steps, gives 7 and 9, while Flame, with 12,
// gives 9 and 11.
void Led(cairo_t* cr, double x, double y, Ramp ramp) {
  cairo_rectangle(cr, x, y, 4, 2);
  SetTone(cr, {ramp, RampLength(ramp) - 3});
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, 2, 1);
  SetTone(cr, {ramp, RampLength(ramp) - 1});
  cairo_fill(cr);
}

// A pressed-in slot: dark line above, lit line below.
void Slot(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  SetTone(cr, {Ramp::Grey, 1});
  cairo_fill(cr);
  // Both edge lines lie outside the rectangle, so a slot of height 3 takes up five rows, from y -
  // 1 to y + 3.
  HLine(cr, x, x + w, y + h, {Ramp::Beige, 13});
  HLine(cr, x, x + w, y - 1, {Ramp::Beige, 5});
}

// A drive bay panel with its slot and eject button.
void DriveBay(cairo_t* cr, double x, double y, double w, double h, bool floppy35) {
  // Stroked outlines go through P to pixel centres, while Bevel and Slot fill 1-px rectangles and
  // take the plain coordinates.
  cairo_rectangle(cr, P(x), P(y), w, h);
  FillOutline(cr, {Ramp::Beige, 11}, {Ramp::Beige, 5});
  Bevel(cr, x + 1, y + 1, w - 1, h - 1, Ramp::Beige, 13, 7);
  const double slotW = floppy35 ? w * 0.45 : w * 0.7;
  Slot(cr, x + (w - slotW) / 2, y + h / 2 - 1, slotW, 3);
  // The button is placed from the bottom right corner and the lamp from the bottom left, so both
  // keep their distance to the edges when the bay's size changes.
  cairo_rectangle(cr, P(x + w - 14), P(y + h - 7), 8, 4);
  FillOutline(cr, {Ramp::Beige, 9}, {Ramp::Beige, 4});
  Led(cr, x + 6, y + h - 6, Ramp::Green);
}

// A dark row with a lit row directly below reads as a groove. The pairs need a gap of at least 2
// to stay apart; four of them with a gap of 3 cover 11 rows.
void Vents(cairo_t* cr, double x, double y, double w, int count, double gap) {
  for (int i = 0; i < count; ++i) {
    HLine(cr, x, x + w, y + i * gap, {Ramp::Beige, 5});
    HLine(cr, x, x + w, y + i * gap + 1, {Ramp::Beige, 12});
  }
}

// The maker's plate: a small dark badge with the name in gold.
void NamePlate(cairo_t* cr, double x, double y, double w) {
  cairo_rectangle(cr, P(x), P(y), w, 9);
  FillOutline(cr, {Ramp::Grey, 2}, {Ramp::Beige, 4});
  // The limit of 8 keeps the letters inside the 9-px plate. A width of 46 gives 42 / 6.2, about
  // 6.8, while 54 would give 8.06 and is held at 8.
  const double size = std::min(8.0, (w - 4) / 6.2);  // the name is about 6.2 em wide
  Text(cr, "VELTHORN", x + w / 2, y + 4 + size / 2, size, "DejaVu Sans", true, {Ramp::Gold, 9});
}

// The desktop on a screen: blue backdrop, a window with a title bar, icons.
void ScreenContent(cairo_t* cr, double x, double y, double w, double h, int variant) {
  // This path is consumed by whichever FillBands call runs below. Equal x values make the gradient
  // vertical: four bands, darkest at the top.
  cairo_rectangle(cr, x, y, w, h);
  if (variant == 1) {
    FillBands(cr, 0, y, 0, y + h, Ramp::Teal, 2, 5);
  } else {
    FillBands(cr, 0, y, 0, y + h, Ramp::Blue, 2, 5);
  }
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, std::floor(x + 5), std::floor(y + 5 + i * (h * 0.22)), 8, 7);
    SetTone(cr, {i == 1 ? Ramp::Gold : Ramp::Grey, i == 1 ? 9 : 13});
    cairo_fill(cr);
  }
  const double wx = std::floor(x + w * 0.28), wy = std::floor(y + h * 0.16);
  const double ww = std::floor(w * 0.6), wh = std::floor(h * 0.62);
  cairo_rectangle(cr, wx, wy, ww, wh);
  SetTone(cr, {Ramp::Grey, 13});
  cairo_fill(cr);
  cairo_rectangle(cr, wx, wy, ww, 5);
  SetTone(cr, {variant == 1 ? Ramp::Violet : Ramp::Blue, 4});
  cairo_fill(cr);
  // Lines of text, 4 px apart, start below the 5-px title bar: long in the upper half of the
  // window, shorter in the lower. With wh = 62 the offsets run from 9 to 57, giving six long lines
  // and seven short ones.
  for (double ly = wy + 9; ly < wy + wh - 4; ly += 4)
    HLine(cr, wx + 4, wx + ww * (ly - wy < wh / 2 ? 0.8 : 0.55), ly, {Ramp::Grey, 6});
  // Glass reflection across the top-left corner.
  Polygon(cr, {x, y, x + w * 0.35, y, x, y + h * 0.35});
  // The translucent white blends with what lies below, so these pixels leave the exact ramp
  // colours and depend on the nearest match when they are mapped.
  SetTone(cr, {Ramp::Grey, 15}, 0.18);
  cairo_fill(cr);
}

// A CRT monitor: bezel (x, y, w, h), housing tapering back by `depth`.
void Crt(cairo_t* cr, double x, double y, double w, double h, double depth, int variant) {
  // The housing rises by dy above y and reaches dx - 10 beyond the bezel's right edge, so callers
  // must leave that room. A depth of 70 gives 38.5 across and 24.5 up.
  const double dx = depth * 0.55, dy = depth * 0.35;
  // Housing: the top and the right side shrink towards the back.
  Polygon(cr, {x + 6, y, x + 14 + dx, y - dy, x + w - 10 + dx, y - dy, x + w, y});
  FillOutline(cr, {Ramp::Beige, 12}, kBeigeLine);
  Polygon(cr, {x + w, y, x + w - 10 + dx, y - dy, x + w - 10 + dx, y + h - 20 - dy * 0.5, x + w, y + h - 4});
  // Equal y values turn the gradient sideways, so the side darkens from step 7 at the bezel to
  // step 4 at the back.
  FillBandsOutline(cr, x + w, 0, x + w + dx, 0, Ramp::Beige, 7, 4, kBeigeLine);
  // Five strokes, at t = 0.25, 0.37, 0.49, 0.61 and 0.73, leaning the way the housing recedes.
  for (double t = 0.25; t < 0.8; t += 0.12) {  // vents along the housing's top
    const double vx = x + 20 + (w - 30) * t;
    cairo_move_to(cr, vx, y - 3);
    cairo_line_to(cr, vx + dx * 0.7, y - dy * 0.7);
    SetTone(cr, {Ramp::Beige, 8});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // Bezel, with a lit top-left edge.
  RoundedRect(cr, P(x), P(y), w, h, 8);
  FillBandsOutline(cr, 0, y, 0, y + h, Ramp::Beige, 12, 9, kBeigeLine);
  RoundedRect(cr, P(x + 1), P(y + 1), w - 2, h - 2, 7);
  SetTone(cr, {Ramp::Beige, 13});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Recessed screen with a dark border.
  const double sx = x + w * 0.09, sy = y + h * 0.08, sw = w * 0.82, sh = h * 0.74;
  RoundedRect(cr, P(sx - 3), P(sy - 3), sw + 6, sh + 6, 6);
  FillOutline(cr, {Ramp::Beige, 6}, {Ramp::Beige, 4});
  RoundedRect(cr, P(sx), P(sy), sw, sh, 5);
  FillOutline(cr, {Ramp::Glass, 0}, {Ramp::Grey, 0});
  // The clip trims the square-cornered screen content to the rounded glass. A clip can only
  // shrink, so without the restore the controls below the screen would be cut away as well.
  cairo_save(cr);
  RoundedRect(cr, sx + 3, sy + 3, sw - 6, sh - 6, 4);
  cairo_clip(cr);
  ScreenContent(cr, sx + 3, sy + 3, sw - 6, sh - 6, variant);
  cairo_restore(cr);
  // Controls under the screen.
  const double cy = sy + sh + (y + h - sy - sh) / 2;
  // cy is the middle of the strip between the screen's lower edge and the bezel's. At h = 136 the
  // screen ends at y + 111.5, which puts cy near y + 123.8; the 9-px plate starts 4 above it.
  NamePlate(cr, x + 14, cy - 4, 46);
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, P(x + w - 60 + i * 12), P(cy - 2), 8, 4);
    FillOutline(cr, {Ramp::Beige, 9}, {Ramp::Beige, 4});
  }
  Led(cr, x + w - 22, cy - 1, Ramp::Green);
}

// A keyboard lying in front, seen from above: a slanted slab of keys.
void Keyboard(cairo_t* cr, double x, double y, double w, double h) {
  // The back edge sits this far to the right of the front edge. The slab therefore takes w + 0.55
  // * h across, and h + 4 down with its front lip.
  const double lean = h * 0.55;
  Polygon(cr, {x + lean, y, x + w + lean, y, x + w, y + h, x, y + h});
  FillOutline(cr, {Ramp::Beige, 11}, kBeigeLine);
  Polygon(cr, {x, y + h, x + w, y + h, x + w, y + h + 4, x, y + h + 4});
  FillOutline(cr, {Ramp::Beige, 6}, kBeigeLine);
  const int rows = 5;
  const double keyArea = w * 0.78;
  for (int r = 0; r < rows; ++r) {
    // Each row covers 12% of the depth and starts 16% after the one before. The shift shrinks from
    // the full lean at the back to nothing at the front, so the keys slant with the slab: for h =
    // 48 the first row moves by 23.2 at its back edge and 20.1 at its front.
    const double t0 = 0.12 + r * 0.16, t1 = t0 + 0.12;
    const double ry0 = y + h * t0, ry1 = y + h * t1;
    const double shift0 = lean * (1 - t0), shift1 = lean * (1 - t1);
    // The last row is one wide key, half the key area across and indented by 22% of it.
    const int keys = r == 4 ? 1 : 14;
    const double kw = (r == 4 ? keyArea * 0.5 : keyArea / keys);
    for (int k = 0; k < keys; ++k) {
      const double kx = x + 6 + (r == 4 ? keyArea * 0.22 : k * kw);
      // Taking 1.5 off the key's width leaves the gap to its neighbour.
      Polygon(cr, {kx + shift0, ry0, kx + kw - 1.5 + shift0, ry0, kx + kw - 1.5 + shift1, ry1, kx + shift1, ry1});
      SetTone(cr, {Ramp::Beige, r == 0 ? 8 : 12});
      cairo_fill_preserve(cr);
      SetTone(cr, {Ramp::Beige, 6});
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  // Number pad, a shade darker.
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k) {
      // Four taller rows end at 0.87 of the depth, almost level with the 0.88 of the main block's
      // five.
      const double t0 = 0.12 + r * 0.2, t1 = t0 + 0.15;
      const double kx = x + keyArea + 12 + k * (w * 0.06);
      Polygon(cr, {kx + lean * (1 - t0), y + h * t0, kx + w * 0.05 + lean * (1 - t0), y + h * t0,
                   kx + w * 0.05 + lean * (1 - t1), y + h * t1, kx + lean * (1 - t1), y + h * t1});
      SetTone(cr, {Ramp::Beige, 9});
      cairo_fill_preserve(cr);
      SetTone(cr, {Ramp::Beige, 5});
      // The stroke relies on the 1-px line width left set by the key loop above.
      cairo_stroke(cr);
    }
}

// The cable runs down to the top of the body, and its stroke clears the path before the body
// begins. The body is 20 px wide and spans y - 5 to y + 21, the same range as its gradient.
void Mouse(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x + 20, y - 22);
  cairo_line_to(cr, x + 10, y - 2);
  SetTone(cr, {Ramp::Grey, 4});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, x + 10, y + 8);
  cairo_scale(cr, 10, 13);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before the outline is stroked keeps the pen at an even width; under the scale it
  // would be stretched with the circle. The path itself survives the restore.
  cairo_restore(cr);
  FillBandsOutline(cr, 0, y - 5, 0, y + 21, Ramp::Beige, 13, 7, kBeigeLine);
  HLine(cr, x + 2, x + 18, y + 3, {Ramp::Beige, 5});
  // This line meets the one above it and parts the two buttons.
  VLine(cr, x + 10, y - 4, y + 3, {Ramp::Beige, 5});
}

// A horizontal desktop case: front (x, y, w, h) with drives and controls.
void DesktopCase(cairo_t* cr, double x, double y, double w, double h, double depth) {
  // The box must come first, since the fittings below are painted on its front face.
  Box(cr, P(x), P(y), w, h, depth * 0.55, depth * 0.35, kPlastic);
  Bevel(cr, x + 1, y + 1, w - 1, h - 1, Ramp::Beige, 13, 8);
  // A front 70 high would give 19.6 and is held at 16; a front 56 high gives 15.7. The second bay
  // sits 2 px under the first, aligned with its left edge.
  const double bayW = w * 0.3, bayH = std::min(16.0, h * 0.28);
  DriveBay(cr, x + w - bayW - 10, y + 6, bayW, bayH, false);
  DriveBay(cr, x + w - bayW - 10, y + 8 + bayH, bayW * 0.7, bayH, true);
  NamePlate(cr, x + 12, y + 8, 50);
  Vents(cr, x + 12, y + h - 16, w * 0.35, 4, 3);
  cairo_rectangle(cr, P(x + w * 0.5), P(y + h - 14), 14, 8);  // power switch
  FillOutline(cr, {Ramp::Red, 6}, {Ramp::Red, 1});
  Led(cr, x + w * 0.5 + 20, y + h - 12, Ramp::Green);
  Led(cr, x + w * 0.5 + 28, y + h - 12, Ramp::Flame);
}

void TowerCase(cairo_t* cr, double x, double y, double w, double h, double depth) {
  // The fittings sit at fixed distances from the top, down to the switch that ends at y + 110,
  // while the vents start 60 above the bottom. The case must be taller than about 170 to keep them
  // apart; DrawDesktop passes height - 56, which is 246 for the 302-px picture.
  Box(cr, P(x), P(y), w, h, depth * 0.55, depth * 0.35, kPlastic);
  Bevel(cr, x + 1, y + 1, w - 1, h - 1, Ramp::Beige, 13, 8);
  // The bays are 20 px apart and 17 high; the third gets the narrower slot.
  for (int i = 0; i < 3; ++i) DriveBay(cr, x + 6, y + 10 + i * 20, w - 12, 17, i == 2);
  NamePlate(cr, x + 8, y + 80, w - 16);
  Vents(cr, x + 8, y + h - 60, w - 16, 12, 4);
  cairo_rectangle(cr, P(x + w / 2 - 7), P(y + 100), 14, 10);
  FillOutline(cr, {Ramp::Red, 6}, {Ramp::Red, 1});
  Led(cr, x + 10, y + 104, Ramp::Green);
  Led(cr, x + w - 14, y + 104, Ramp::Flame);
}

}  // namespace

void DrawDesktop(cairo_t* cr, int model, int width, int height) {
  // Round joins keep the sharp corners of the slanted faces from growing spikes, which cairo's
  // default mitred joins can produce.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Each arrangement is painted from back to front, so the order of the calls decides what covers
  // what.
  switch (model) {
    case 0:  // case and keyboard
      DesktopCase(cr, 8, 40, width - 70, 70, 62);
      Keyboard(cr, 14, height - 58, width - 80, 48);
      Mouse(cr, width - 40, height - 38);
      break;
    case 1:  // monitor on the case, keyboard in front
      DesktopCase(cr, 6, 168, width - 56, 60, 50);
      // The bezel ends at y = 166, just above the case front that starts at 168, so the monitor
      // stands on the case.
      Crt(cr, 30, 30, 180, 136, 70, 0);
      Keyboard(cr, 10, height - 62, width - 60, 52);
      break;
    case 2:  // a compact case beside its monitor
      DesktopCase(cr, 8, 108, width - 80, 56, 70);
      // The bezel reaches down to 110 and overlaps the case front, which starts at 108, so it has
      // to follow the case.
      Crt(cr, 60, 14, 140, 96, 50, 1);
      Mouse(cr, width - 36, height - 30);
      break;
    // Model 3 and any other value end up here. The monitor's housing reaches about x = 207, past
    // the tower's left edge at 203 in the 299-px picture, and must be drawn after it.
    default:  // tower beside a monitor
      TowerCase(cr, width - 96, 50, 70, height - 56, 44);
      Crt(cr, 6, 60, 180, 150, 56, 0);
      Keyboard(cr, 8, height - 78, 160, 54);
      break;
  }
}

void DrawMonitor(cairo_t* cr, int model, int width, int height) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (model == 0) {
    Box(cr, P(70), P(height - 28), 140, 20, 40, 12, kPlastic);  // low base
    // The bezel ends at height - 40, which is where the back edge of the base's top face lies, 12
    // above its front.
    Crt(cr, 8, 56, width - 70, height - 96, 90, 0);
  } else {
    // Tilt-and-swivel foot.
    cairo_save(cr);
    cairo_translate(cr, width / 2.0 - 10, height - 20);
    cairo_scale(cr, 90, 16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The ellipse has a radius of 16 around height - 20, so the gradient covers exactly its
    // height. The path was built under the scale and is stroked after the restore with an even
    // pen.
    FillBandsOutline(cr, 0, height - 36, 0, height - 4, Ramp::Beige, 12, 5, kBeigeLine);
    cairo_rectangle(cr, P(width / 2.0 - 40), P(height - 54), 60, 32);
    FillBandsOutline(cr, width / 2.0 - 40, 0, width / 2.0 + 20, 0, Ramp::Beige, 11, 6, kBeigeLine);
    Crt(cr, 8, 50, width - 68, height - 110, 80, 1);
  }
}

void DrawNotebook(cairo_t* cr, int width, int height) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // baseY is the hinge: the lid stands above it and the base spreads out below. The lid's top edge
  // is moved 16 to the right, which makes it lean.
  const double baseY = height * 0.62, baseH = height * 0.3;
  // Lid, leaning back, dark grey with a wide screen.
  const double lx = 40, ly = 8, lw = width - 70, lh = baseY - ly;
  Polygon(cr, {lx + 16, ly, lx + lw + 16, ly, lx + lw, baseY, lx, baseY});
  FillBandsOutline(cr, 0, ly, 0, baseY, Ramp::Grey, 7, 4, {Ramp::Grey, 0});
  Polygon(cr, {lx + 28, ly + 12, lx + lw + 4, ly + 12, lx + lw - 10, baseY - 12, lx + 14, baseY - 12});
  FillOutline(cr, {Ramp::Glass, 0}, {Ramp::Grey, 1});
  cairo_save(cr);
  Polygon(cr, {lx + 31, ly + 15, lx + lw + 1, ly + 15, lx + lw - 13, baseY - 15, lx + 17, baseY - 15});
  // The screen content is drawn upright in the rectangle that encloses the slanted glass, and the
  // clip cuts off the corners that stick out.
  cairo_clip(cr);
  ScreenContent(cr, lx + 17, ly + 15, lw - 16, lh - 30, 1);
  cairo_restore(cr);
  Text(cr, "VELTHORN", lx + lw / 2 + 8, baseY - 3, 8, "DejaVu Sans", true, {Ramp::Gold, 8});
  // Base with the keyboard, seen from above.
  const double lean = 30;
  // The front edge starts 30 further left than the hinge but ends only 10 further left, so the
  // base is 20 wider towards the viewer.
  Polygon(cr, {lx, baseY, lx + lw, baseY, lx + lw - lean + 20, baseY + baseH, lx - lean, baseY + baseH});
  FillBandsOutline(cr, 0, baseY, 0, baseY + baseH, Ramp::Grey, 9, 6, {Ramp::Grey, 0});
  Polygon(cr, {lx - lean, baseY + baseH, lx + lw - lean + 20, baseY + baseH, lx + lw - lean + 20, baseY + baseH + 8,
               lx - lean, baseY + baseH + 8});
  FillOutline(cr, {Ramp::Grey, 3}, {Ramp::Grey, 0});
  for (int r = 0; r < 4; ++r) {
    const double t0 = 0.1 + r * 0.14, t1 = t0 + 0.11;
    for (int k = 0; k < 15; ++k) {
      // Maps depth t (0 at the hinge, 1 at the front) and position u across the keys to a point on
      // the slanted base, with a 6% margin on both sides. In the 307-px picture, t = 0.5 gives
      // left = 25 and right = 272, so u = 0 lands near 39.8.
      auto at = [&](double t, double u) {
        const double left = lx + (0 - lean) * t, right = lx + lw + (-lean + 20) * t;
        return std::pair{left + (right - left) * (0.06 + 0.88 * u), baseY + baseH * t};
      };
      // A key fills 0.8 of its fifteenth; the rest is the gap.
      const double u0 = k / 15.0, u1 = (k + 0.8) / 15.0;
      auto [ax, ay] = at(t0, u0);
      auto [bx, by] = at(t0, u1);
      auto [cx, cy] = at(t1, u1);
      auto [dx, dy] = at(t1, u0);
      Polygon(cr, {ax, ay, bx, by, cx, cy, dx, dy});
      SetTone(cr, {Ramp::Grey, 3});
      cairo_fill(cr);
    }
  }
  // Touch pad and its buttons.
  const double px = lx + lw * 0.42 - lean * 0.78, py = baseY + baseH * 0.7;
  // The keys end at 0.63 of the base's depth, so the pad at 0.7 stays clear of them.
  Polygon(cr, {px + 4, py, px + 60, py, px + 57, py + 18, px, py + 18});
  FillOutline(cr, {Ramp::Grey, 7}, {Ramp::Grey, 4});
  Led(cr, lx + lw - 40, baseY + baseH * 0.8, Ramp::Green);
}

void DrawScanner(cairo_t* cr, int width, int height) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A flat box seen from above: the lid is most of the picture.
  const double x = 4, y = 40, w = width - 44, h = height - 52, dx = 36, dy = 34;
  // At 162 x 115 the box spans x from 4 to 158 and y from 6 to 103, receding faces included, so it
  // stays inside the surface.
  Box(cr, P(x), P(y), w, h, dx, dy, kPlastic);
  // Lid's handle groove and the glass visible under a raised lid edge.
  Polygon(cr, {x + 10, y - 3, x + 10 + dx * 0.85, y - dy * 0.85 - 1, x + w - 8 + dx * 0.85, y - dy * 0.85 - 1,
               x + w - 8, y - 3});
  FillBandsOutline(cr, 0, y - dy, 0, y, Ramp::Glass, 4, 1, {Ramp::Beige, 4});
  Polygon(cr, {x + 16, y - 6, x + 14 + dx * 0.7, y - dy * 0.7, x + w * 0.5 + dx * 0.7, y - dy * 0.7});
  // A faint white triangle gives the glass its sheen; it has to follow the glass fill to show.
  SetTone(cr, {Ramp::Grey, 15}, 0.3);
  cairo_fill(cr);
  Vents(cr, x + 8, y + h - 12, 40, 3, 3);
  NamePlate(cr, x + w - 60, y + 7, 48);
  Led(cr, x + w - 60, y + h - 10, Ramp::Green);
  cairo_rectangle(cr, P(x + w - 44), P(y + h - 12), 30, 6);
  FillOutline(cr, {Ramp::Beige, 9}, {Ramp::Beige, 4});
}

void DrawPrinter(cairo_t* cr, int model, int width, int height) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double depth = model == 0 ? 60 : 70;
  // The width left after the receding side gives w, with 8 px free on the right: for model 0, dx =
  // 33 and w = 267. The front ends 14 above the bottom edge.
  const double dx = depth * 0.55, dy = depth * 0.35;
  const double x = 6, w = width - dx - 14;
  const double h = model == 0 ? height * 0.42 : height * 0.5;
  const double y = height - h - 14;
  // Paper standing in the feeder at the back.
  const double px = x + w * 0.2 + dx * 0.6, py = y - dy * 0.6;
  Polygon(cr, {px, py, px + w * 0.55, py, px + w * 0.55 + 18, py - (model == 0 ? 70 : 56), px + 18,
               py - (model == 0 ? 70 : 56)});
  // The paper comes before the box, whose top face then covers the lower edge and makes the sheet
  // stand inside the feeder. The 70-px gradient serves both paper heights, so the shorter sheet
  // does not reach its far end.
  FillBandsOutline(cr, 0, py - 70, 0, py, Ramp::Grey, 15, 13, {Ramp::Grey, 8});
  for (int i = 1; i < 5; ++i) HLine(cr, px + 16, px + w * 0.35, py - (model == 0 ? 64 : 50) + i * 7, {Ramp::Grey, 10});
  Box(cr, P(x), P(y), w, h, dx, dy, kPlastic);
  Bevel(cr, x + 1, y + 1, w - 1, h - 1, Ramp::Beige, 13, 8);
  if (model == 0) {
    // Ink-jet: a long lid with a carriage window and the output tray below.
    Polygon(cr,
            {x + 8, y - 3, x + 8 + dx * 0.8, y - dy * 0.8, x + w * 0.7 + dx * 0.8, y - dy * 0.8, x + w * 0.7, y - 3});
    FillBandsOutline(cr, 0, y - dy, 0, y, Ramp::Glass, 5, 2, {Ramp::Beige, 4});
    Slot(cr, x + 12, y + h * 0.5, w * 0.62, 4);
    Polygon(cr,
            {x + 20, y + h * 0.5 + 6, x + w * 0.62, y + h * 0.5 + 6, x + w * 0.62 - 10, y + h - 4, x + 10, y + h - 4});
    // The sheet starts 6 below the slot's top, clear of the slot's lit lower line, and widens
    // towards the viewer on its left side.
    FillOutline(cr, {Ramp::Grey, 14}, {Ramp::Grey, 8});
  } else {
    // Laser: a deep body with a front cover seam and a paper cassette.
    HLine(cr, x + 2, x + w - 2, y + h * 0.3, {Ramp::Beige, 5});
    // The lit row under the dark one makes the seam look recessed.
    HLine(cr, x + 2, x + w - 2, y + h * 0.3 + 1, {Ramp::Beige, 13});
    cairo_rectangle(cr, P(x + 14), P(y + h * 0.62), w * 0.62, h * 0.28);
    // The gradient runs from 0.62 to 0.9 of the height, the same range as the cassette's
    // rectangle.
    FillBandsOutline(cr, 0, y + h * 0.62, 0, y + h * 0.9, Ramp::Beige, 11, 7, kBeigeLine);
    Slot(cr, x + 14 + w * 0.2, y + h * 0.72, w * 0.22, 3);
    Vents(cr, x + 14, y + h * 0.4, w * 0.5, 4, 4);
  }
  // Control panel with its display and buttons.
  const double cx = x + w * 0.74, cy = y + 8;
  // The panel must be at least 29 high to hold the lamps drawn at cy + 27; the smaller model gives
  // 0.36 * 91, about 33.
  cairo_rectangle(cr, P(cx), P(cy), w * 0.22, h * 0.36);
  FillOutline(cr, {Ramp::Beige, 8}, {Ramp::Beige, 4});
  cairo_rectangle(cr, P(cx + 4), P(cy + 4), w * 0.22 - 8, 8);
  FillOutline(cr, {Ramp::Green, 3}, {Ramp::Grey, 1});
  // Centred on the panel, with the baseline 1 px above the bottom of the display.
  Text(cr, "READY", cx + w * 0.11, cy + 11, 7, "DejaVu Sans", true, {Ramp::Green, 9});
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, P(cx + 5 + i * 12), P(cy + 17), 8, 5);
    FillOutline(cr, {Ramp::Beige, 11}, {Ramp::Beige, 4});
  }
  Led(cr, cx + 5, cy + 27, Ramp::Green);
  Led(cr, cx + 13, cy + 27, Ramp::Flame);
  NamePlate(cr, x + 12, y + 6, 54);
}

}  // namespace art
