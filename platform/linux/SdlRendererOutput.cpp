/*
 * Shows pages through an SDL renderer. Prepare does the work of a frame: it expands the page
 * through the palette into a streaming texture and draws that, scaled, into the frame not yet
 * shown. Show only presents it, so the caller can wait in between and still be on time. The
 * texture is kept from frame to frame until the page's size changes.
 */
#include "platform/linux/SdlRendererOutput.h"

#include <SDL.h>

#include <chrono>

#include "platform/NoDisplay.h"
#include "platform/PageImage.h"
#include "platform/linux/GpuSampling.h"

namespace desktop {

SdlRendererOutput::SdlRendererOutput(SDL_Window* window, int display)
    : display_(display), renderer_(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)) {
  if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  // Nothing needs freeing here: both attempts gave null, and the destructor does not run for a
  // constructor that throws.
  if (!renderer_) throw NoDisplay(SDL_GetError());
}

SdlRendererOutput::~SdlRendererOutput() {
  // The texture goes first, because destroying a renderer frees its textures too.
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

bool SdlRendererOutput::Prepare(const PageView& page, const TPaletteEntries& palette) {
  if (!texture_ || textureWidth_ != page.Width || textureHeight_ != page.Height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Opaque: without alpha the texture has the layout of a desktop's pixels
    // (0xFFRRGGBB read as 0x__RRGGBB), which every renderer takes as it is.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, page.Width, page.Height);
    // texture_ is null now, so the next Prepare tries again whatever size is remembered.
    if (!texture_) return false;
    textureWidth_ = page.Width;
    textureHeight_ = page.Height;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  // pitch is the texture's row length in bytes, which may be more than four times the width.
  ExpandPage(page, ExpandPalette(palette), static_cast<uint32_t*>(pixels), size_t(pitch));
  SDL_UnlockTexture(texture_);

  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const SampledQuad quad =
      QuadForNearestSampling(page.Width, page.Height, PlacePage(page.Width, page.Height, width, height));
  const SDL_FRect target{quad.X, quad.Y, quad.Width, quad.Height};
  // Cleared for each frame: presenting leaves the back buffer undefined, and the page may not
  // cover the whole window.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopyF(renderer_, texture_, nullptr, &target);
  return true;
}

void SdlRendererOutput::Show() { SDL_RenderPresent(renderer_); }

void SdlRendererOutput::Clear() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

int64_t SdlRendererOutput::BlankPeriod() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  SDL_DisplayMode mode{};
  // SDL gives a rate of 0 when it is unknown; 60 then stands in, which also keeps the division
  // below from dividing by zero.
  const int refresh = SDL_GetCurrentDisplayMode(display_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  if (!(info.flags & SDL_RENDERER_PRESENTVSYNC) || (info.flags & SDL_RENDERER_SOFTWARE)) return 0;
  using SteadyClock = std::chrono::steady_clock;
  // In a clock of nanoseconds, 60 Hz gives 1000000000 / 60 = 16666666 ticks.
  return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::seconds(1)).count() / refresh;
}

}  // namespace desktop
