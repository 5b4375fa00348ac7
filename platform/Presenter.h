// Seam between the display model and a screen: shows 8-bit pages.
#pragma once

#include <cstdint>

#include "platform/Palette.h"

// A read-only view of an 8-bit page: Height rows of Pitch bytes, Width used.
struct PageView {
  const uint8_t* Pixels = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Waits for the next vertical blank, then shows the page through the palette.
  // Every flip and every step of a fade is one call.
  virtual void Present(const PageView& page, const TPaletteEntries& palette) = 0;
};

// For the modes that show no page.
class NoPage : public Presenter {
 public:
  void Present(const PageView&, const TPaletteEntries&) override {}
};
