/*
 * Bounds sizes computed from the compositor's numbers, and tells lasting drawing failures from
 * passing ones.
 */
#include "platform/wayland/SurfaceBounds.h"

namespace wayland {

std::optional<PixelSize> RealPixels(int64_t width, int64_t height, int64_t scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return std::nullopt;
  // Each factor is checked before the product is made, so nothing overflows.
  if (width > MaxSide || height > MaxSide || scale > MaxSide) return std::nullopt;
  const int64_t realWidth = width * scale, realHeight = height * scale;
  if (realWidth > MaxSide || realHeight > MaxSide || realWidth * realHeight > MaxPixels) return std::nullopt;
  return PixelSize{int32_t(realWidth), int32_t(realHeight)};
}

// Failures 50 ms apart last from the 30th, at 1450 ms; 10 ms apart, from 1000 ms. The count stops
// at MinAttempts, so it cannot overflow.
bool LastingFailure::Failed(int64_t nowMs) {
  if (attempts_ == 0) since_ = nowMs;
  if (attempts_ < MinAttempts) ++attempts_;
  return attempts_ >= MinAttempts && nowMs - since_ >= Span;
}

}  // namespace wayland
