// Colours in the pixels of a true-colour display of any depth: 15 and 16 bits
// in pixels of two bytes, 24 and 30 bits in pixels of four, each channel as
// wide as its mask.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelFormat {
  uint32_t RedMask = 0xFF0000u;
  uint32_t GreenMask = 0xFF00u;
  uint32_t BlueMask = 0xFFu;
  int32_t BytesPerPixel = 4;  // 2 or 4

  // Whether pixels of this layout can be written: two or four bytes, and masks within them.
  bool Supported() const;
  // 0x00RRGGBB as a pixel of this format, each channel rounded to its width.
  uint32_t FromRgb(uint32_t rgb) const;
  // A pixel of this format as 0x00RRGGBB, each channel stretched to 8 bits
  // (its largest value to 255).
  uint32_t ToRgb(uint32_t pixel) const;
};

// count 0x00RRGGBB pixels as pixels of the format, in the machine's byte order.
void ConvertFromRgb(const uint32_t* rgb, size_t count, const PixelFormat& format, void* out);
