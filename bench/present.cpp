// Presentation: one 8-bit page to 32-bit pixels through the palette, beside a
// plain copy of a 32-bit page and beside SDL's own conversion of the same page.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/PageImage.h"

namespace {

constexpr int32_t Width = 640;
constexpr int32_t Height = 480;

// A page with every index in use and a palette with every entry distinct.
std::vector<uint8_t> TestPage() {
  std::vector<uint8_t> page(size_t(Width) * Height);
  for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 37 + i / Width);
  return page;
}

TPaletteEntries TestPalette() {
  TPaletteEntries palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
  }
  return palette;
}

void BM_PresentExpandPage(benchmark::State& state) {
  const std::vector<uint8_t> page = TestPage();
  const TPaletteEntries palette = TestPalette();
  std::vector<uint32_t> out(size_t(Width) * Height);
  for (auto _ : state) {
    // The palette changes every frame (cycling), so it is expanded every time too.
    ExpandPage(PageView{page.data(), Width, Height, Width}, ExpandPalette(palette), out.data(),
               size_t(Width) * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PresentExpandPage)->Unit(benchmark::kMicrosecond);

// The least that showing a 32-bit page costs: its bytes copied once.
void BM_PresentCopy32(benchmark::State& state) {
  const std::vector<uint32_t> source(size_t(Width) * Height, 0xFF102030u);
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(target.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PresentCopy32)->Unit(benchmark::kMicrosecond);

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

}  // namespace
