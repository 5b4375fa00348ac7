// Without a GPU, where no X image of ours will do (other video drivers, a
// visual of other pixels): the page expanded and scaled in one pass into SDL's
// window surface.
#pragma once

#include <cstdint>

#include "platform/PageImage.h"
#include "platform/linux/SdlPageOutput.h"

struct SDL_Surface;
struct SDL_Window;

namespace desktop {

class SdlSurfaceOutput : public SdlPageOutput {
 public:
  // Throws NoDisplay when the window has no surface.
  explicit SdlSurfaceOutput(SDL_Window* window);
  ~SdlSurfaceOutput() override;
  SdlSurfaceOutput(const SdlSurfaceOutput&) = delete;
  SdlSurfaceOutput& operator=(const SdlSurfaceOutput&) = delete;

  bool Prepare(const PageView& page, const TPaletteEntries& palette) override;
  // The whole surface when the bars were drawn anew, else only the page.
  void Show() override;
  void Clear() override;
  // The surface still holds the last frame: shown again whole, it also gets
  // its bars back while the frame loop stands still.
  void Repaint() override;

 private:
  SDL_Window* window_;
  // The window surface last drawn on, and whether its bars are black.
  SDL_Surface* surface_ = nullptr;
  int32_t surfaceWidth_ = 0, surfaceHeight_ = 0;
  bool barsDrawn_ = false;
  PagePlacement placement_;
  PageScaler scaler_;
  // Where the window's pixels are not 32 bits: scaled here, then converted by SDL.
  SDL_Surface* staging_ = nullptr;
};

}  // namespace desktop
