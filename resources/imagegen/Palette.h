// The scene's palette and the mapping of drawn colours onto it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dgc/DGCTypes.h"

namespace art {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The pictures' colour ramps, each dark to light. Shading only ever steps
// along one ramp, so gradients come out as clean bands.
enum class Ramp { Grey, Steel, Beige, Gold, Red, Flame, Blue, Green, Teal, Violet, Glass };

constexpr uint8_t kTransparent = 0;
constexpr uint8_t kBlack = 133;  // black that must show inside a picture
constexpr int kFirstPictureColour = 10;
constexpr int kLastPictureColour = 139;

int RampLength(Ramp ramp);
// Palette index of a ramp step; steps outside the ramp are clamped.
uint8_t RampIndex(Ramp ramp, int step);
Rgb RampColour(Ramp ramp, int step);

// The whole 256-entry palette the library carries.
TPaletteEntries ScenePalette();

// One drawn pixel (straight, not premultiplied alpha) to a palette index:
// transparent below half coverage, otherwise the nearest picture colour.
class PaletteMapper {
 public:
  PaletteMapper();
  uint8_t Map(Rgb colour, uint8_t alpha);

 private:
  uint8_t Nearest(Rgb colour) const;
  std::vector<uint8_t> cache_;  // 2^24 entries, 0 = not yet looked up
};

}  // namespace art
