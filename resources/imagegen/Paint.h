// Drawing helpers shared by the pictures: palette colours, banded shading,
// outlined shapes and the boxes most products are made of.
#pragma once

#include <cairo.h>

#include "resources/imagegen/Palette.h"

namespace art {

struct Tone {
  Ramp ramp;
  int step;
};

void SetTone(cairo_t* cr, Tone tone, double alpha = 1.0);

// A linear gradient along (x0,y0)->(x1,y1) in hard bands, one per ramp step
// from `from` to `to`: every band is exactly one palette colour.
cairo_pattern_t* Bands(double x0, double y0, double x1, double y1, Ramp ramp, int from, int to);
void FillBands(cairo_t* cr, double x0, double y0, double x1, double y1, Ramp ramp, int from, int to);

// Fills the current path and draws its 1-px outline; the path is consumed.
void FillOutline(cairo_t* cr, Tone fill, Tone line, double lineWidth = 1.0);
void FillBandsOutline(cairo_t* cr, double x0, double y0, double x1, double y1, Ramp ramp, int from, int to, Tone line,
                      double lineWidth = 1.0);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Polygon(cairo_t* cr, std::initializer_list<double> xy);

// A crisp 1-px horizontal or vertical line on whole pixels.
void HLine(cairo_t* cr, double x0, double x1, double y, Tone tone);
void VLine(cairo_t* cr, double x, double y0, double y1, Tone tone);

// A box seen from the front-left-top: front face (x, y, w, h), its top face
// receding by (dx, -dy) and its right side by the same offset.
struct BoxTones {
  Ramp ramp;
  int top, front, side, outline;
};
void Box(cairo_t* cr, double x, double y, double w, double h, double dx, double dy, BoxTones t);

// A raised (or, with sunken, pressed-in) bevel edge around a rectangle.
void Bevel(cairo_t* cr, double x, double y, double w, double h, Ramp ramp, int light, int dark);

// Text centred on (cx, baseline) in the given face; returns its width.
double Text(cairo_t* cr, const char* utf8, double cx, double baseline, double size, const char* face, bool bold,
            Tone tone);

}  // namespace art
