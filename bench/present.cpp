// Presentation: one 8-bit page to 32-bit pixels (and 16-bit ones) through the
// palette, and scaled onto screens of common sizes in the same pass, each
// beside a plain copy of the bytes it writes and beside SDL's own ways of
// doing the same.
#include <SDL.h>
#include <benchmark/benchmark.h>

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

// arg 0: the widest loops this processor has; 1: the baseline instruction set.
void BM_PresentExpandPage(benchmark::State& state) {
  UseBaselinePixelLoops(state.range(0) == 1);
  if (state.range(0) == 0 && !WidePixelLoops()) {
    state.SkipWithError("no wider loops on this processor");
    return;
  }
  const std::vector<uint8_t> page = TestPage();
  const TPaletteEntries palette = TestPalette();
  std::vector<uint32_t> out(size_t(Width) * Height);
  for (auto _ : state) {
    // The palette changes every frame (cycling), so it is expanded every time too.
    ExpandPage(PageView{page.data(), Width, Height, Width}, ExpandPalette(palette), out.data(),
               size_t(Width) * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  UseBaselinePixelLoops(false);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PresentExpandPage)->ArgName("baseline")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The least that showing 32-bit pixels costs: the bytes copied once. arg: pixels.
void BM_PresentCopy32(benchmark::State& state) {
  const std::vector<uint32_t> source(size_t(state.range(0)), 0xFF102030u);
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(target.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PresentCopy32)
    ->ArgName("pixels")
    ->Arg(640 * 480)    // the page
    ->Arg(1280 * 960)   // the page twice: 1280 x 1024 and 1920 x 1080 screens
    ->Arg(1024 * 768)   // fit on 1366 x 768
    ->Arg(1920 * 1440)  // three times: 2560 x 1440
    ->Unit(benchmark::kMicrosecond);

// The page through the palette and scaled into a screen's surface in one pass,
// as run mode does without a GPU. args: screen width, height, baseline.
void BM_PresentScale(benchmark::State& state) {
  UseBaselinePixelLoops(state.range(2) == 1);
  if (state.range(2) == 0 && !WidePixelLoops()) {
    state.SkipWithError("no wider loops on this processor");
    return;
  }
  const auto screenWidth = int32_t(state.range(0)), screenHeight = int32_t(state.range(1));
  const std::vector<uint8_t> page = TestPage();
  const TPaletteEntries palette = TestPalette();
  std::vector<uint32_t> screen(size_t(screenWidth) * size_t(screenHeight));
  const PagePlacement place = PlacePage(Width, Height, screenWidth, screenHeight);
  PageScaler scaler;
  for (auto _ : state) {
    scaler.Scale(PageView{page.data(), Width, Height, Width}, ExpandPalette(palette), place, screen.data(),
                 size_t(screenWidth) * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  UseBaselinePixelLoops(false);
  state.counters["pixels"] = double(place.Width) * place.Height;
  state.SetBytesProcessed(int64_t(state.iterations()) * place.Width * place.Height * 4);
}
BENCHMARK(BM_PresentScale)
    ->ArgNames({"w", "h", "baseline"})
    ->ArgsProduct({{1280}, {1024}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->ArgsProduct({{1366}, {768}, {0, 1}})
    ->ArgsProduct({{2560}, {1440}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same into two-byte pixels, as on a 16-bit display (baseline loops only).
// args: screen width, height.
void BM_PresentScale16(benchmark::State& state) {
  const auto screenWidth = int32_t(state.range(0)), screenHeight = int32_t(state.range(1));
  const std::vector<uint8_t> page = TestPage();
  const TPaletteEntries palette = TestPalette();
  const PixelFormat rgb565{0xF800u, 0x7E0u, 0x1Fu, 2};
  std::vector<uint16_t> screen(size_t(screenWidth) * size_t(screenHeight));
  const PagePlacement place = PlacePage(Width, Height, screenWidth, screenHeight);
  PageScaler scaler;
  for (auto _ : state) {
    scaler.Scale(PageView{page.data(), Width, Height, Width}, ExpandPalette16(palette, rgb565), place, screen.data(),
                 size_t(screenWidth) * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = double(place.Width) * place.Height;
  state.SetBytesProcessed(int64_t(state.iterations()) * place.Width * place.Height * 2);
}
BENCHMARK(BM_PresentScale16)
    ->ArgNames({"w", "h"})
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Args({1366, 768})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);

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
