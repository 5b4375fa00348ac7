// Turning an 8-bit page into the pixels a desktop shows (32 bits, or 16 on a
// 15- or 16-bit display): through the palette, and scaled into an area with
// its aspect kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Palette.h"
#include "platform/PixelFormat.h"
#include "platform/Presenter.h"

// Where the page lands in an area, centred.
struct PagePlacement {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const PagePlacement&, const PagePlacement&) = default;
};
// As large as fits with the aspect kept; pixels may then differ in size by one.
PagePlacement FitPage(int32_t pageWidth, int32_t pageHeight, int32_t areaWidth, int32_t areaHeight);
// How the page is shown on a screen: the largest whole multiple of its size
// that fits, so that every page pixel is a square of the same size, unless
// that leaves the page much smaller than FitPage would (under four fifths of
// its width, as 640 x 480 on 1366 x 768); then FitPage. Smaller areas than the
// page get FitPage too.
PagePlacement PlacePage(int32_t pageWidth, int32_t pageHeight, int32_t areaWidth, int32_t areaHeight);

// Where red, green and blue sit in a 32-bit pixel, and what fills the rest.
struct PixelLayout {
  int32_t RedShift = 16;
  int32_t GreenShift = 8;
  int32_t BlueShift = 0;
  uint32_t Fill = 0xFF000000u;  // opaque where there is alpha
  // The layout of 32-bit pixels with these colour masks, 8 bits each or more
  // (10 on a 30-bit display): the colours go in their top 8 bits.
  static PixelLayout FromMasks(uint32_t red, uint32_t green, uint32_t blue);
};

// The palette as pixels; by default opaque 0xAARRGGBB.
using PixelPalette = std::array<uint32_t, 256>;
PixelPalette ExpandPalette(const TPaletteEntries& palette, const PixelLayout& layout = {});
// The palette as the two-byte pixels of a format of two bytes.
using PixelPalette16 = std::array<uint16_t, 256>;
PixelPalette16 ExpandPalette16(const TPaletteEntries& palette, const PixelFormat& format);

// Whether the loops below use the processor's widest instructions (AVX-512
// VBMI, looked for at run time); the baseline instruction set serves all others.
bool WidePixelLoops();
// For benchmarks: true keeps to the baseline loops.
void UseBaselinePixelLoops(bool baseline);

// Every page pixel through the palette, row by row; outPitch is in bytes.
void ExpandPage(const PageView& page, const PixelPalette& colours, uint32_t* out, size_t outPitch);

// Scales pages (nearest pixel) into a placement's rectangle of an area, in one
// pass through the palette. Keeps what it works out for one placement.
class PageScaler {
 public:
  // area points at the area's first pixel; only the placement's rectangle is
  // written. areaPitch is in bytes.
  void Scale(const PageView& page, const PixelPalette& colours, const PagePlacement& placement, uint32_t* area,
             size_t areaPitch);
  // The same in two-byte pixels, with the baseline loops.
  void Scale(const PageView& page, const PixelPalette16& colours, const PagePlacement& placement, uint16_t* area,
             size_t areaPitch);
  // Only shown's part of the placement (shown lies within it, in the area's
  // coordinates too), the same pixels as Scale puts there, into part, which
  // points at that part's first pixel: for an area far larger than can be seen.
  void ScalePart(const PageView& page, const PixelPalette& colours, const PagePlacement& placement,
                 const PagePlacement& shown, uint32_t* part, size_t partPitch);
  void ScalePart(const PageView& page, const PixelPalette16& colours, const PagePlacement& placement,
                 const PagePlacement& shown, uint16_t* part, size_t partPitch);

 private:
  void Prepare(const PageView& page, const PagePlacement& placement);
  // The rows for pixels of one size, through the loops rows has for them:
  // shown's part of the placement, into part at its first pixel.
  template <typename Rows, typename Pixel>
  void ScaleRows(const Rows& rows, const PageView& page, const PagePlacement& placement, const PagePlacement& shown,
                 Pixel* part, size_t partPitch, std::vector<Pixel>& row);
  int32_t pageWidth_ = 0, pageHeight_ = 0;
  PagePlacement placement_;
  int32_t wholeScale_ = 0;  // the placement's scale when it is a whole number, else 0
  // The page column of each placement column; also as an offset from that of
  // the first column of its group of sixteen, for the wide loops.
  std::vector<int32_t> columns_;
  std::vector<int32_t> offsets_;
  std::vector<int32_t> groupFirsts_;
  std::vector<uint32_t> row_;  // one page row through the palette
  std::vector<uint16_t> row16_;
};

// The part of a that b covers too; empty (all zero) where they do not meet.
PagePlacement Overlap(const PagePlacement& a, const PagePlacement& b);

// The area outside the placement filled with colour.
void FillBars(const PagePlacement& placement, uint32_t* area, int32_t areaWidth, int32_t areaHeight, size_t areaPitch,
              uint32_t colour);
