// Where a GPU draws the page so that its nearest-pixel sampling shows what
// PageScaler writes. A GPU samples at each screen pixel's centre, PageScaler
// takes the page pixel under its left (top) edge: at a scale that is not a
// whole number (the fit of 1.6 on 1366 x 768) they differ by one page pixel at
// every few columns. Shifted by less than half a screen pixel, the quad puts
// every centre between two page pixels' edges, the same side as PageScaler.
#pragma once

#include <cstdint>

#include "platform/PageImage.h"

namespace x11 {

struct SampledQuad {
  float X = 0, Y = 0, Width = 0, Height = 0;
};

// The page's quad in screen pixels; covers the same screen pixels as placement.
SampledQuad QuadForNearestSampling(int32_t pageWidth, int32_t pageHeight, const PagePlacement& placement);

}  // namespace x11
