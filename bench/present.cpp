// Presentation: one 8-bit page to 32-bit pixels (and 16-bit ones) through the
// palette, and scaled onto screens of common sizes in the same pass, each
// beside a plain copy of the bytes it writes (SDL's ways: present-sdl.cpp).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "TestPage.h"

namespace {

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

}  // namespace
