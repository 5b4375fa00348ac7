// What the saver takes from the compositor, bounded: an output's size and
// scale come from outside, and buffers are made of their product.
#pragma once

#include <cstdint>
#include <optional>

namespace wayland {

// The most the saver draws on one output, in real pixels: 16384 on a side
// (what GPUs and compositors themselves take as the largest texture) and
// 2^27 in all (a 16K display's 15360 x 8640, with room): a buffer of at most
// 512 MiB. Above that no display exists; the numbers come from a fault.
constexpr int64_t MaxSide = 16384;
constexpr int64_t MaxPixels = int64_t(1) << 27;

struct PixelSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A surface's size in real pixels: its size in the compositor's units (both
// above 0) times the output's scale (1 or more); none when that is more than
// the saver draws.
std::optional<PixelSize> RealPixels(int64_t width, int64_t height, int64_t scale);

// Frames that cannot be made (no memory for their buffers): one now and then
// is left out, as a frame the compositor has not released yet; failures
// with none made between, over a second and at least MinAttempts tries, last.
class LastingFailure {
 public:
  static constexpr int64_t Span = 1000;  // milliseconds
  static constexpr int32_t MinAttempts = 30;
  // A frame failed at the moment (in milliseconds of a monotonic clock):
  // whether the failure now lasts.
  bool Failed(int64_t nowMs);
  void Succeeded() { attempts_ = 0; }

 private:
  int32_t attempts_ = 0;
  int64_t since_ = 0;
};

}  // namespace wayland
