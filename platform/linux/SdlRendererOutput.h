// With a GPU: the page uploaded at its own size as a texture, which the GPU
// scales (PlacePage) with sharp pixels.
#pragma once

#include <cstdint>

#include "platform/linux/SdlPageOutput.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace desktop {

class SdlRendererOutput : public SdlPageOutput {
 public:
  // A renderer that waits for the blank, else SDL's software one; throws
  // NoDisplay when neither starts. display: the one the window was made on.
  SdlRendererOutput(SDL_Window* window, int display);
  ~SdlRendererOutput() override;
  SdlRendererOutput(const SdlRendererOutput&) = delete;
  SdlRendererOutput& operator=(const SdlRendererOutput&) = delete;

  bool Prepare(const PageView& page, const TPaletteEntries& palette) override;
  void Show() override;
  void Clear() override;
  // Nothing is kept to show again: the next frame paints the window.
  void Repaint() override {}
  int64_t BlankPeriod() const override;

 private:
  int display_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
};

}  // namespace desktop
