// Presentation beside SDL's own ways of doing the same, where SDL is there.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "TestPage.h"

namespace {

// What a user of SDL gets without us: an INDEX8 surface blitted to ARGB8888.
void BM_PresentSdlBlit(benchmark::State& state) {
  std::vector<uint8_t> page = TestPage();
  const TPaletteEntries palette = TestPalette();
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(page.data(), Width, Height, 8, Width, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!source || !target) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<SDL_Color> colours(palette.size());
  for (auto _ : state) {
    // As above: the palette is new every frame, and SDL must take it each time.
    for (size_t i = 0; i < palette.size(); ++i) {
      colours[i] = SDL_Color{palette[i].peRed, palette[i].peGreen, palette[i].peBlue, 255};
    }
    SDL_SetPaletteColors(source->format->palette, colours.data(), 0, int(colours.size()));
    SDL_BlitSurface(source, nullptr, target, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Width) * Height * 4);
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
}
BENCHMARK(BM_PresentSdlBlit)->Unit(benchmark::kMicrosecond);

// The way run mode went before: the page expanded at its own size, then
// stretched (nearest) by SDL onto a 1920 x 1080 screen's fit of 1440 x 1080.
void BM_PresentSdlStretch(benchmark::State& state) {
  const std::vector<uint8_t> page = TestPage();
  const TPaletteEntries palette = TestPalette();
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
  if (!source || !target) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  const PagePlacement place = FitPage(Width, Height, 1920, 1080);
  SDL_Rect area{place.X, place.Y, place.Width, place.Height};
  for (auto _ : state) {
    ExpandPage(PageView{page.data(), Width, Height, Width}, ExpandPalette(palette),
               static_cast<uint32_t*>(source->pixels), size_t(source->pitch));
    SDL_BlitScaled(source, nullptr, target, &area);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * place.Width * place.Height * 4);
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
}
BENCHMARK(BM_PresentSdlStretch)->Unit(benchmark::kMicrosecond);

}  // namespace
