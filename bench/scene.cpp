// DGCScreen1Flip of the three kinds of frame, the message panel alone and the
// set-up, with the real pictures and glyphs. The scene is held at SpeedLevel 0 so
// that every iteration draws the same frame (the stars, flames and palette
// still move, as they do at level 0).
#include <benchmark/benchmark.h>

#include "app/SimDriver.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/SceneImages.h"
#include "scene/saver1.h"
#include "tests/support/AllocationCount.h"

namespace {

// The form with the real pictures and glyphs on the headless backend, set up by
// its first activation, as the simulator starts it.
struct SetUpScene {
  SetUpScene() {
    SetRandomizeBase(1);
    driver.Start();
  }
  BuiltInGlyphs face;
  headless::Backend backend{&face};
  TApplication app{backend.Services};
  TKORVANE form{app, SceneImageLibrary()};
  SimDriver driver{backend, form};
};

enum FrameKind { FloatingPictures, FlyBy, Panel };

void BM_SceneFrame(benchmark::State& state) {
  const auto kind = FrameKind(state.range(0));
  SetUpScene scene;
  TKORVANE& form = scene.form;

  switch (kind) {
    case FloatingPictures:
      form.RestartCycle();
      form.CycleTicks = 100;
      break;
    case FlyBy:
      // Both speed-ups behind it: background, eight star passes, flames, hull, globe.
      form.HullX = 200 - 640;
      form.CycleTicks = 700;
      break;
    case Panel:
      form.HullX = -1000;
      form.CycleTicks = 700;
      break;
  }
  form.SpeedLevel = 0;
  // One frame outside the measurement fills the glyph cache.
  form.SpeedDisplayTicks = 15;
  form.DGCScreen1Flip();

  const int64_t before = AllocationCount();
  for (auto _ : state) {
    form.SpeedDisplayTicks = 15;  // the speed line too: the heaviest text load
    form.DGCScreen1Flip();
    benchmark::DoNotOptimize(form.DGCScreen1.BackBuffer()->Row(0));
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}

BENCHMARK(BM_SceneFrame)->ArgName("kind")->Arg(FloatingPictures)->Arg(FlyBy)->Arg(Panel)->Unit(benchmark::kMicrosecond);

// The panel's 41 text calls on their own, the glyph cache warm.
void BM_MessagePanel(benchmark::State& state) {
  SetUpScene scene;
  TKORVANE& form = scene.form;
  form.DrawMessagePanel();
  for (auto _ : state) {
    form.DrawMessagePanel();
    benchmark::DoNotOptimize(form.DGCScreen1.BackBuffer()->Row(0));
  }
}
BENCHMARK(BM_MessagePanel)->Unit(benchmark::kMicrosecond);

// The whole set-up: star fields, panel, fades, palette ramps, the 800 x 600
// background with both passes. The headless display does not wait for its
// vertical blanks; it only keeps each of the 103 pages shown.
void BM_SetUp(benchmark::State& state) {
  SetUpScene scene;  // the first set-up, which also fills the glyph cache
  TKORVANE& form = scene.form;
  for (auto _ : state) {
    form.DGCScreen1Initialize();
    benchmark::DoNotOptimize(form.DGCScreen1.BackBuffer()->Row(0));
  }
}
BENCHMARK(BM_SetUp)->Unit(benchmark::kMillisecond);

// Whole frames as korvane-sim steps them, from the set-up on through the cycles
// of a seeded run: due tick, the frame step, the flip and the page copied out.
void BM_SimulatedFrame(benchmark::State& state) {
  SetUpScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(scene.driver.Frame());
  state.counters["frames"] = double(scene.driver.Frames());
}
BENCHMARK(BM_SimulatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
