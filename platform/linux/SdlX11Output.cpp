#include "platform/linux/SdlX11Output.h"

#include <SDL.h>

namespace desktop {

SdlX11Output::SdlX11Output(SDL_Window* window, _XDisplay* x, WindowHandle xWindow)
    : window_(window), pages_(x, xWindow) {}

bool SdlX11Output::Prepare(const PageView& page, const TPaletteEntries& palette) {
  // SDL follows the window's size from its events; asking it costs no round trip.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  pages_.Resize(width, height);
  return pages_.Prepare(page, palette);
}

}  // namespace desktop
