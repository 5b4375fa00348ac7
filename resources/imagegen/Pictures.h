// The scene's 30 pictures in library order, each a size and a drawing.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace art {

struct Picture {
  // The scene's name for the picture, or for the run of consecutive pictures
  // it belongs to; written into the scene's header of image indices.
  std::string role;
  std::string name;  // stored in the library, at most 11 characters
  int width;
  int height;
  std::function<void(cairo_t*)> draw;  // onto a transparent surface of that size
};

std::vector<Picture> ScenePictures();

// One drawing per role; each fills a width x height surface.
void DrawHull(cairo_t* cr);
void DrawBanner(cairo_t* cr, double turnDegrees, double glint);
void DrawDesktop(cairo_t* cr, int model, int width, int height);
void DrawNotebook(cairo_t* cr, int width, int height);
void DrawMonitor(cairo_t* cr, int model, int width, int height);
void DrawScanner(cairo_t* cr, int width, int height);
void DrawPrinter(cairo_t* cr, int model, int width, int height);
void DrawBadge(cairo_t* cr, int width, int height);
void DrawGlobe(cairo_t* cr, int width, int height);
// The emblem's globe in its meridian ring, without the foot; the ring and its
// pivots reach about r + 9 from the centre.
void DrawGlobeBall(cairo_t* cr, double cx, double cy, double r);
void DrawPriceCaption(cairo_t* cr, int width, int height);
void DrawFlame(cairo_t* cr, int width, int height, int variant);

}  // namespace art
