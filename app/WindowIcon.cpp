/*
 * Scales the globe picture from the scene's image library to an icon whose longer side is 64
 * pixels, then turns its palette indices into ARGB values behind a width and height header.
 */
#include "app/WindowIcon.h"

#include <algorithm>

#include "platform/dgc/DGCImageLib.h"
#include "resources/SceneImages.h"

namespace {
// What window managers show at the most without scaling their icons down.
constexpr int32_t IconSide = 64;
}  // namespace

std::vector<uint32_t> WindowIcon() {
  TDGCImageLib library;
  library.LoadFromBytes(SceneImageLibrary());
  const TDGCImage& globe = library.Images.at(SceneImage::Globe);
  // Nearest pixel, the aspect kept.
  const int32_t longer = std::max(globe.Width, globe.Height);
  // A 128 by 32 picture becomes 64 by 16. For a very flat one the division can give 0, which is
  // raised to 1.
  const int32_t width = std::max(1, globe.Width * IconSide / longer);
  const int32_t height = std::max(1, globe.Height * IconSide / longer);
  std::vector<uint32_t> icon{uint32_t(width), uint32_t(height)};
  icon.reserve(2 + size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the source row and column below the picture's height and
      // width.
      const uint8_t index =
          globe.Pixels[size_t(y * globe.Height / height) * size_t(globe.Width) + size_t(x * globe.Width / width)];
      const TPaletteEntry& colour = library.Palette[index];
      icon.push_back(index == 0 ? 0
                                : 0xFF000000u | uint32_t(colour.peRed) << 16 | uint32_t(colour.peGreen) << 8 |
                                      uint32_t(colour.peBlue));
    }
  }
  return icon;
}
