// Without a GPU, on X11: the page in one pass into an image of ours in SDL's
// window, on a connection of our own (X11PageWindow).
#pragma once

#include "platform/OsServices.h"
#include "platform/linux/SdlPageOutput.h"
#include "platform/linux/X11PageWindow.h"

struct _XDisplay;
struct SDL_Window;

namespace desktop {

class SdlX11Output : public SdlPageOutput {
 public:
  // xWindow: the window's X id on x. Throws std::runtime_error when its visual
  // has no true-colour pixels of 16 or 32 bits.
  SdlX11Output(SDL_Window* window, _XDisplay* x, WindowHandle xWindow);

  bool Prepare(const PageView& page, const TPaletteEntries& palette) override;
  void Show() override { pages_.Show(); }
  void Clear() override { pages_.Clear(); }
  void Repaint() override { pages_.Repaint(); }

 private:
  SDL_Window* window_;
  X11PageWindow pages_;
};

}  // namespace desktop
