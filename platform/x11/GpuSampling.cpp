#include "platform/x11/GpuSampling.h"

#include <numeric>

namespace x11 {

namespace {

// PageScaler's column of screen pixel x is floor(x * page / shown); the
// fractions of x * page / shown are multiples of g / shown (g their greatest
// common divisor). Sampling at x * page / shown + g / (2 shown), halfway
// between two of them, gives the same column with margin on both sides: the
// centre x + 1/2 must land there, so the quad starts (1/2 - g / (2 page))
// screen pixels later.
float ShiftForNearest(int32_t page, int32_t shown) {
  if (page <= 0 || shown <= 0) return 0;
  return 0.5f - float(std::gcd(page, shown)) / float(2 * page);
}

}  // namespace

SampledQuad QuadForNearestSampling(int32_t pageWidth, int32_t pageHeight, const PagePlacement& placement) {
  return {float(placement.X) + ShiftForNearest(pageWidth, placement.Width),
          float(placement.Y) + ShiftForNearest(pageHeight, placement.Height), float(placement.Width),
          float(placement.Height)};
}

}  // namespace x11
