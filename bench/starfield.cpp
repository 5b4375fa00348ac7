// One Update of a star field: 200 stars in each motion, and the full capacity.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/dgc/DGCScreen.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "starfield/DGCStar.h"

namespace {

void BM_StarFieldUpdate(benchmark::State& state) {
  headless::Backend backend;
  TApplication application{backend.Services};
  TDGCScreen screen{application};
  application.Activate();

  auto field = std::make_unique<TDGCStarField>();
  field->DGCScreen = &screen;
  field->StarMode = TStarMode(state.range(0));
  field->NumberOfStars = int32_t(state.range(1));
  field->Initialize();
  // As the scene runs it: it clears the whole back buffer itself.
  field->Erase = false;
  for (auto _ : state) {
    field->Update();
    benchmark::DoNotOptimize(screen.BackBuffer()->Row(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(1));
}

BENCHMARK(BM_StarFieldUpdate)
    ->ArgNames({"mode", "stars"})
    ->Args({Horizontal, 200})
    ->Args({Vertical, 200})
    ->Args({ThreeD, 200})
    ->Args({Horizontal, TDGCStarField::Capacity})
    ->Args({Vertical, TDGCStarField::Capacity})
    ->Args({ThreeD, TDGCStarField::Capacity});

}  // namespace
