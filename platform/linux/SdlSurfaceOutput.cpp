/*
 * Scales the page in software into the surface SDL keeps for the window, then shows it. Prepare
 * draws and Show puts the result on the screen, so Show follows a Prepare that returned true. They
 * share barsDrawn_: Prepare clears it when the surface or the page's place changes, and Show reads
 * it to choose a whole or partial update, then sets it.
 */
#include "platform/linux/SdlSurfaceOutput.h"

#include <SDL.h>

#include "platform/NoDisplay.h"

namespace desktop {

SdlSurfaceOutput::SdlSurfaceOutput(SDL_Window* window) : window_(window) {
  if (!SDL_GetWindowSurface(window_)) throw NoDisplay(SDL_GetError());
}

SdlSurfaceOutput::~SdlSurfaceOutput() {
  if (staging_) SDL_FreeSurface(staging_);
}

bool SdlSurfaceOutput::Prepare(const PageView& page, const TPaletteEntries& palette) {
  // Asked for on each frame, since SDL drops the old surface when the window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  // A new surface (the window changed size) has no bars yet.
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    barsDrawn_ = false;
  }
  const PagePlacement place = PlacePage(page.Width, page.Height, surface->w, surface->h);
  if (place.Width <= 0 || place.Height <= 0) return false;
  if (place != placement_) {
    placement_ = place;
    barsDrawn_ = false;
  }
  const SDL_PixelFormat& format = *surface->format;
  const PixelLayout layout =
      format.BytesPerPixel == 4 ? PixelLayout::FromMasks(format.Rmask, format.Gmask, format.Bmask) : PixelLayout{};
  const PixelPalette colours = ExpandPalette(palette, layout);

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // barsDrawn_ itself stays false here, so that Show still knows to send the whole surface.
  const bool redrawBars = !barsDrawn_;
  if (format.BytesPerPixel == 4) {
    if (redrawBars) {
      FillBars(place, static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, size_t(surface->pitch),
               layout.Fill);
    }
    scaler_.Scale(page, colours, place, static_cast<uint32_t*>(surface->pixels), size_t(surface->pitch));
  }
  // Unlocked before the blit below, as SDL does not blit to a locked surface.
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (format.BytesPerPixel != 4) {
    if (!staging_ || staging_->w != place.Width || staging_->h != place.Height) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, place.Width, place.Height, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!staging_) return false;
    }
    // staging_ has exactly the page's size, so the page starts at its origin: placed 800 by 600 at
    // (100, 0), it is scaled to (0, 0) here and blitted to x 100.
    scaler_.Scale(page, colours, PagePlacement{0, 0, place.Width, place.Height},
                  static_cast<uint32_t*>(staging_->pixels), size_t(staging_->pitch));
    // Black over the whole surface, before the blit puts the page on top.
    if (redrawBars) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect target{place.X, place.Y, place.Width, place.Height};
    SDL_BlitSurface(staging_, nullptr, surface, &target);
  }
  return true;
}

void SdlSurfaceOutput::Show() {
  if (!barsDrawn_) {
    SDL_UpdateWindowSurface(window_);
    barsDrawn_ = true;
  } else {
    // Only the page: the bars stay black on the screen.
    const SDL_Rect area{placement_.X, placement_.Y, placement_.Width, placement_.Height};
    SDL_UpdateWindowSurfaceRects(window_, &area, 1);
  }
}

void SdlSurfaceOutput::Clear() {
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }
}

void SdlSurfaceOutput::Repaint() {
  // A replaced surface, or one whose bars have not been shown, waits for the next Prepare and
  // Show.
  if (surface_ && barsDrawn_ && SDL_GetWindowSurface(window_) == surface_) SDL_UpdateWindowSurface(window_);
}

}  // namespace desktop
