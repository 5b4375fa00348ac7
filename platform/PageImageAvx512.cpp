/*
 * Turns rows of palette indices into 32-bit pixels, 64 at a time. ExpandRow and ExpandRowTwice
 * load the sixteen plane registers once per row, pass each block of 64 indices through LookUp64
 * and finish the remainder from the plain table. Spread takes a row that is already pixels and
 * picks them by column. The first two need the planes filled beforehand, and all three need a
 * processor with these instructions.
 */
#include "platform/PageImageAvx512.h"

#ifdef KORVANE_WIDE_LOOPS
#include <immintrin.h>

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the intrinsics' deliberately undefined inputs for uninitialised ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

// The unpacks that make pixels of bytes interleave within 128-bit lanes;
// indices placed in this order come out as pixels in their own order.
struct IndexOrder {
  // The aligned load in LoadWide faults unless this starts on a 64-byte boundary.
  alignas(64) uint8_t bytes[64];
};
constexpr IndexOrder Order = [] {
  IndexOrder order{};
  for (int lane = 0; lane < 4; ++lane) {
    for (int part = 0; part < 4; ++part) {
      // Lane 0, part 1, i 2 puts 18 at byte 6; the unpacks carry that byte to element 2 of
      // pixels[1], which is pixel 16 + 2.
      for (int i = 0; i < 4; ++i) order.bytes[16 * lane + 4 * part + i] = uint8_t(16 * part + 4 * lane + i);
    }
  }
  return order;
}();

struct WideLookup {
  // Plane p, quarter q holds byte p of entries 64q to 64q + 63; plane 0 ends up as the lowest byte
  // of a pixel.
  __m512i planes[4][4];
  __m512i order;
};

[[gnu::always_inline]] KORVANE_WIDE inline WideLookup LoadWide(const PaletteLookup& lookup) {
  WideLookup wide;
#pragma GCC unroll 4
  for (int plane = 0; plane < 4; ++plane) {
#pragma GCC unroll 4
    for (int quarter = 0; quarter < 4; ++quarter) {
      wide.planes[plane][quarter] = _mm512_load_si512(lookup.planes[plane] + 64 * quarter);
    }
  }
  wide.order = _mm512_load_si512(Order.bytes);
  return wide;
}

// 64 indices to 64 pixels, in four registers of sixteen.
[[gnu::always_inline]] KORVANE_WIDE inline void LookUp64(const WideLookup& wide, const uint8_t* source,
                                                         __m512i pixels[4]) {
  const __m512i indices = _mm512_permutexvar_epi8(wide.order, _mm512_loadu_si512(source));
  const __mmask64 upper = _mm512_movepi8_mask(indices);  // entries 128..255
  __m512i bytes[4];
#pragma GCC unroll 4
  for (int plane = 0; plane < 4; ++plane) {
    // The permute uses the low seven bits of an index: bit 6 picks the register, the rest the
    // entry. Index 200 leaves 72, entry 8 of the second register; its top bit selects the higher
    // pair, so 3 * 64 + 8 = 200.
    const __m512i lower = _mm512_permutex2var_epi8(wide.planes[plane][0], indices, wide.planes[plane][1]);
    const __m512i higher = _mm512_permutex2var_epi8(wide.planes[plane][2], indices, wide.planes[plane][3]);
    bytes[plane] = _mm512_mask_blend_epi8(upper, lower, higher);
  }
  const __m512i low01 = _mm512_unpacklo_epi8(bytes[0], bytes[1]), high01 = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
  const __m512i low23 = _mm512_unpacklo_epi8(bytes[2], bytes[3]), high23 = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
  pixels[0] = _mm512_unpacklo_epi16(low01, low23);
  pixels[1] = _mm512_unpackhi_epi16(low01, low23);
  pixels[2] = _mm512_unpacklo_epi16(high01, high23);
  pixels[3] = _mm512_unpackhi_epi16(high01, high23);
}

}  // namespace

namespace avx512 {

KORVANE_WIDE void ExpandRow(const PaletteLookup& lookup, const uint8_t* source, uint32_t* target, int32_t width) {
  const WideLookup wide = LoadWide(lookup);
  int32_t x = 0;
  for (; x + 64 <= width; x += 64) {
    __m512i pixels[4];
    LookUp64(wide, source + x, pixels);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) _mm512_storeu_si512(target + x + 16 * i, pixels[i]);
  }
  // Width 130 takes two blocks and leaves 2 pixels here; another block would read and write past
  // the row.
  for (; x < width; ++x) target[x] = lookup.table[source[x]];
}

KORVANE_WIDE void ExpandRowTwice(const PaletteLookup& lookup, const uint8_t* source, uint32_t* target, int32_t width) {
  const WideLookup wide = LoadWide(lookup);
  // The arguments run from the highest element down, so in memory this reads 0, 0, 1, 1 up to 7,
  // 7.
  const __m512i first = _mm512_set_epi32(7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0);
  const __m512i second = _mm512_set_epi32(15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8);
  int32_t x = 0;
  for (; x + 64 <= width; x += 64) {
    __m512i pixels[4];
    LookUp64(wide, source + x, pixels);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      _mm512_storeu_si512(target + 2 * (x + 16 * i), _mm512_permutexvar_epi32(first, pixels[i]));
      _mm512_storeu_si512(target + 2 * (x + 16 * i) + 16, _mm512_permutexvar_epi32(second, pixels[i]));
    }
  }
  for (; x < width; ++x) target[2 * x] = target[2 * x + 1] = lookup.table[source[x]];
}

// Each group's columns lie within sixteen page pixels of its first, so one
// permute picks them.
KORVANE_WIDE void Spread(const uint32_t* row, const int32_t* firsts, const int32_t* offsets, uint32_t* target,
                         int32_t width) {
  int32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    // Loads sixteen pixels whatever the offsets are, so row must be readable that far from each
    // full group's first. The permute looks only at the low four bits of an offset.
    const __m512i pixels = _mm512_loadu_si512(row + firsts[x / 16]);
    _mm512_storeu_si512(target + x, _mm512_permutexvar_epi32(_mm512_loadu_si512(offsets + x), pixels));
  }
  for (; x < width; ++x) target[x] = row[firsts[x / 16] + offsets[x]];
}

}  // namespace avx512

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
