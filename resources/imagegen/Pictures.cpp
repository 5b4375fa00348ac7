/*
 * Lists the pictures with their roles, names, sizes and drawings. Nothing is drawn here: each
 * entry holds a callable that runs later on a surface of the stated size. The position in the list
 * is the image index, and pictures sharing a role must stay next to each other to form a run, so
 * inserting or moving an entry shifts the indices after it.
 */
#include "resources/imagegen/Pictures.h"

namespace art {

std::vector<Picture> ScenePictures() {
  std::vector<Picture> p;
  p.push_back({"Hull", "HULL", 640, 480, DrawHull});

  // 1..3 the glint loop, 4..11 one turn in eight steps, 12 facing again.
  const double glints[3] = {0.0, 0.5, 1.0};
  // The glint is captured by value because the drawing runs after this loop and its array are
  // gone.
  for (int i = 0; i < 3; ++i)
    p.push_back({"BannerGlint", "BANNER" + std::to_string(i + 1), 556, 127,
                 [g = glints[i]](cairo_t* cr) { DrawBanner(cr, 0.0, g); }});
  // Turns of 40 to 320 degrees in steps of 40, named BANNER4 to BANNER11; BANNER12 below completes
  // the circle at 0.
  for (int k = 1; k <= 8; ++k)
    p.push_back({"BannerTurn", "BANNER" + std::to_string(k + 3), 556, 127,
                 [k](cairo_t* cr) { DrawBanner(cr, k * 360.0 / 9.0, -1.0); }});
  p.push_back({"BannerTurn", "BANNER12", 556, 127, [](cairo_t* cr) { DrawBanner(cr, 0.0, -1.0); }});

  // The floating pictures are drawn at random from group A and from group B.
  const int desktopSizes[4][2] = {{308, 182}, {289, 298}, {308, 201}, {299, 302}};
  for (int m = 0; m < 4; ++m) {
    const int w = desktopSizes[m][0], h = desktopSizes[m][1];
    p.push_back({"GroupA", "DESKTOP" + std::to_string(m + 1), w, h, [=](cairo_t* cr) { DrawDesktop(cr, m, w, h); }});
  }
  // The size appears twice, for the surface and for the drawing, and the two must agree.
  p.push_back({"GroupA", "NOTEBOOK", 307, 293, [](cairo_t* cr) { DrawNotebook(cr, 307, 293); }});
  p.push_back({"GroupA", "MONITOR1", 290, 276, [](cairo_t* cr) { DrawMonitor(cr, 0, 290, 276); }});
  p.push_back({"GroupA", "MONITOR2", 283, 297, [](cairo_t* cr) { DrawMonitor(cr, 1, 283, 297); }});
  p.push_back({"GroupB", "SCANNER", 162, 115, [](cairo_t* cr) { DrawScanner(cr, 162, 115); }});
  p.push_back({"GroupB", "PRINTER1", 314, 217, [](cairo_t* cr) { DrawPrinter(cr, 0, 314, 217); }});
  p.push_back({"GroupB", "PRINTER2", 337, 243, [](cairo_t* cr) { DrawPrinter(cr, 1, 337, 243); }});
  p.push_back({"GroupB", "BADGE", 159, 144, [](cairo_t* cr) { DrawBadge(cr, 159, 144); }});
  p.push_back({"Globe", "GLOBE", 150, 136, [](cairo_t* cr) { DrawGlobe(cr, 150, 136); }});
  p.push_back({"GravityPicture", "PRICE", 226, 107, [](cairo_t* cr) { DrawPriceCaption(cr, 226, 107); }});

  // The flame cycle is the first three; the fourth is stored but never drawn.
  const int flameSizes[4][2] = {{34, 42}, {95, 46}, {102, 51}, {183, 57}};
  for (int f = 0; f < 4; ++f) {
    const int w = flameSizes[f][0], h = flameSizes[f][1];
    p.push_back({f < 3 ? "FlameCycle" : "SpareFlame", "FLAME" + std::to_string(f + 1), w, h,
                 [=](cairo_t* cr) { DrawFlame(cr, w, h, f); }});
  }
  return p;
}

}  // namespace art
