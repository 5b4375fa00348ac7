// The palette lookup the page loops share, and the loops' AVX-512 VBMI forms:
// only their own file is compiled for those instructions, and PageImage calls
// them only where the processor has them (WidePixelLoops).
#pragma once

#include <cstdint>

#include "platform/PageImage.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KORVANE_WIDE_LOOPS 1
#endif

// The palette as the loops use it. A table lookup per pixel is bound by the
// processor's loads; with AVX-512 VBMI the whole palette fits in sixteen
// registers, one byte plane of 256 entries in four, and 64 pixels are looked up
// at once with byte permutes.
struct PaletteLookup {
  explicit PaletteLookup(const PixelPalette& colours);
  const uint32_t* table;
  bool wide;  // the planes are filled, and the AVX-512 loops may run
  alignas(64) uint8_t planes[4][256];
};

#ifdef KORVANE_WIDE_LOOPS
#define KORVANE_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace avx512 {

// Every page pixel through the palette.
KORVANE_WIDE void ExpandRow(const PaletteLookup& lookup, const uint8_t* source, uint32_t* target, int32_t width);
// Every page pixel twice side by side.
KORVANE_WIDE void ExpandRowTwice(const PaletteLookup& lookup, const uint8_t* source, uint32_t* target, int32_t width);
// A row already through the palette spread over width screen pixels, sixteen
// at a time: firsts holds each group's first page column, offsets each screen
// pixel's column from it (under sixteen, as when the page is enlarged).
KORVANE_WIDE void Spread(const uint32_t* row, const int32_t* firsts, const int32_t* offsets, uint32_t* target,
                         int32_t width);

}  // namespace avx512
#endif
