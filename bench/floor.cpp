// The floor: the bytes a frame must touch at the least, moved by the C library.
// Every other figure is read against these, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t PageBytes = 640 * 480;
constexpr size_t BackgroundWindowBytes = 640 * 450;

// The clear that opens every frame.
void BM_FloorFill640x480(benchmark::State& state) {
  std::vector<uint8_t> page(PageBytes);
  for (auto _ : state) {
    std::memset(page.data(), 0, PageBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PageBytes));
}
BENCHMARK(BM_FloorFill640x480)->Unit(benchmark::kMicrosecond);

// The background window and a whole page, from another buffer.
void BM_FloorCopy(benchmark::State& state) {
  const auto bytes = size_t(state.range(0));
  std::vector<uint8_t> source(PageBytes, 7), target(PageBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FloorCopy)->ArgName("bytes")->Arg(BackgroundWindowBytes)->Arg(PageBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
