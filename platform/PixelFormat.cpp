/*
 * Converts between 0x00RRGGBB and pixels whose channels are given by masks. A mask's lowest set
 * bit gives the channel's shift, and the shifted mask its largest value; this holds only for
 * unbroken masks, so Supported has to be asked before converting.
 */
#include "platform/PixelFormat.h"

#include <bit>
#include <cstring>
#include <initializer_list>

namespace {

// A channel's value of width bits (at most 16) from 8 bits, rounded, and back;
// nothing for a channel the pixels lack.
uint32_t Narrowed(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t largest = mask >> shift;
  // For a 5-bit channel 128 gives (128 * 31 + 127) / 255 = 16; Widened turns 16 back into 132.
  return ((value * largest + 127) / 255) << shift;
}

uint32_t Widened(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t largest = mask >> shift;
  return (((pixel & mask) >> shift) * 255 + largest / 2) / largest;
}

}  // namespace

bool PixelFormat::Supported() const {
  if (BytesPerPixel != 2 && BytesPerPixel != 4) return false;
  // In 64 bits because four bytes need a shift by 32.
  const uint64_t room = (uint64_t(1) << (8 * BytesPerPixel)) - 1;
  for (const uint32_t mask : {RedMask, GreenMask, BlueMask}) {
    // One run of bits each, no wider than 16 (the arithmetic's bound).
    if (mask == 0 || mask > room || std::popcount(mask) > 16) return false;
    // 0xF0F0 has 8 bits set but spans 12, so it is refused.
    if (std::popcount(mask) != 32 - std::countl_zero(mask) - std::countr_zero(mask)) return false;
  }
  return true;
}

uint32_t PixelFormat::FromRgb(uint32_t rgb) const {
  return Narrowed(rgb >> 16 & 0xFF, RedMask) | Narrowed(rgb >> 8 & 0xFF, GreenMask) | Narrowed(rgb & 0xFF, BlueMask);
}

uint32_t PixelFormat::ToRgb(uint32_t pixel) const {
  return Widened(pixel, RedMask) << 16 | Widened(pixel, GreenMask) << 8 | Widened(pixel, BlueMask);
}

void ConvertFromRgb(const uint32_t* rgb, size_t count, const PixelFormat& format, void* out) {
  auto* bytes = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pixel = format.FromRgb(rgb[i]);
    if (format.BytesPerPixel == 2) {
      const auto narrow = uint16_t(pixel);
      // memcpy lets out have any alignment.
      std::memcpy(bytes + 2 * i, &narrow, 2);
    } else {
      std::memcpy(bytes + 4 * i, &pixel, 4);
    }
  }
}
