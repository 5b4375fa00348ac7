// Turning an 8-bit page into the 32-bit pixels a desktop shows: through the
// palette, and scaled into an area with its aspect kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Palette.h"
#include "platform/Presenter.h"

// Where the page lands in an area: as large as fits, aspect kept, centred.
struct PagePlacement {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const PagePlacement&, const PagePlacement&) = default;
};
PagePlacement FitPage(int32_t pageWidth, int32_t pageHeight, int32_t areaWidth, int32_t areaHeight);

// The palette as opaque 0xAARRGGBB pixels.
using PixelPalette = std::array<uint32_t, 256>;
PixelPalette ExpandPalette(const TPaletteEntries& palette);

// Every page pixel through the palette, row by row; outPitch is in bytes.
void ExpandPage(const PageView& page, const PixelPalette& colours, uint32_t* out, size_t outPitch);

// The page scaled (nearest pixel) into the placement on an area that is black
// everywhere else; outPitch is in bytes.
void ScalePage(const PageView& page, const PixelPalette& colours, const PagePlacement& placement,
               uint32_t* out, int32_t areaWidth, int32_t areaHeight, size_t outPitch);
