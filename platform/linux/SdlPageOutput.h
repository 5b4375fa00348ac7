// How a window of SDL's shows pages, chosen once for each window by SdlScreen:
// an X image of ours in it (SdlX11Output), its window surface
// (SdlSurfaceOutput), or its renderer (SdlRendererOutput).
#pragma once

#include <cstdint>

#include "platform/Palette.h"
#include "platform/Presenter.h"

namespace desktop {

class SdlPageOutput {
 public:
  virtual ~SdlPageOutput() = default;
  // Makes the page ready to show at the window's size; false when there is
  // nothing to show it on.
  virtual bool Prepare(const PageView& page, const TPaletteEntries& palette) = 0;
  // Shows what Prepare made ready.
  virtual void Show() = 0;
  // All of the window black.
  virtual void Clear() = 0;
  // Shows the last page again after the window was exposed.
  virtual void Repaint() = 0;
  // The display's refresh period when Show waits for its next blank, in
  // steady_clock ticks; 0 when Show shows at once.
  virtual int64_t BlankPeriod() const { return 0; }
};

}  // namespace desktop
