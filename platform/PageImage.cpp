#include "platform/PageImage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

PagePlacement FitPage(int32_t pageWidth, int32_t pageHeight, int32_t areaWidth, int32_t areaHeight) {
  if (pageWidth <= 0 || pageHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  PagePlacement placement;
  // Compare the aspects without rounding: area wider than the page means the height limits.
  if (int64_t(areaWidth) * pageHeight <= int64_t(areaHeight) * pageWidth) {
    placement.Width = areaWidth;
    placement.Height = int32_t(int64_t(areaWidth) * pageHeight / pageWidth);
  } else {
    placement.Height = areaHeight;
    placement.Width = int32_t(int64_t(areaHeight) * pageWidth / pageHeight);
  }
  placement.X = (areaWidth - placement.Width) / 2;
  placement.Y = (areaHeight - placement.Height) / 2;
  return placement;
}

PixelPalette ExpandPalette(const TPaletteEntries& palette) {
  PixelPalette colours;
  for (size_t i = 0; i < palette.size(); ++i) {
    const TPaletteEntry& e = palette[i];
    colours[i] = 0xFF000000u | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | uint32_t(e.peBlue);
  }
  return colours;
}

namespace {
uint32_t* RowAt(uint32_t* out, size_t pitch, int32_t y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + size_t(y) * pitch);
}
}  // namespace

void ExpandPage(const PageView& page, const PixelPalette& colours, uint32_t* out, size_t outPitch) {
  // Stores into out could otherwise alias the table and the page's sizes,
  // which makes the compiler reload them for every pixel.
  const uint32_t* __restrict table = colours.data();
  const int32_t width = page.Width;
  for (int32_t y = 0; y < page.Height; ++y) {
    const uint8_t* __restrict source = page.Pixels + size_t(y) * size_t(page.Pitch);
    uint32_t* __restrict target = RowAt(out, outPitch, y);
    int32_t x = 0;
    // Four indices per load: the loop is bound by loads, not by arithmetic.
    static_assert(std::endian::native == std::endian::little, "the first index is the lowest byte");
    for (; x + 4 <= width; x += 4) {
      uint32_t four;
      std::memcpy(&four, source + x, sizeof four);
      target[x] = table[four & 0xFF];
      target[x + 1] = table[(four >> 8) & 0xFF];
      target[x + 2] = table[(four >> 16) & 0xFF];
      target[x + 3] = table[four >> 24];
    }
    for (; x < width; ++x) target[x] = table[source[x]];
  }
}

void ScalePage(const PageView& page, const PixelPalette& colours, const PagePlacement& placement,
               uint32_t* out, int32_t areaWidth, int32_t areaHeight, size_t outPitch) {
  constexpr uint32_t black = 0xFF000000u;
  // Which page column each area column of the placement shows, worked out once.
  std::vector<int32_t> columns(size_t(std::max(placement.Width, 0)));
  for (int32_t x = 0; x < placement.Width; ++x) {
    columns[size_t(x)] = int32_t(int64_t(x) * page.Width / placement.Width);
  }
  for (int32_t y = 0; y < areaHeight; ++y) {
    uint32_t* target = RowAt(out, outPitch, y);
    const int32_t inside = y - placement.Y;
    if (inside < 0 || inside >= placement.Height) {
      std::fill_n(target, areaWidth, black);
      continue;
    }
    const uint8_t* source =
        page.Pixels + size_t(int64_t(inside) * page.Height / placement.Height) * size_t(page.Pitch);
    std::fill_n(target, placement.X, black);
    for (int32_t x = 0; x < placement.Width; ++x) target[placement.X + x] = colours[source[columns[size_t(x)]]];
    std::fill(target + placement.X + placement.Width, target + areaWidth, black);
  }
}
