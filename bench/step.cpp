// The frame step timed the same way here and in WebAssembly (node runs the
// page's build of this program): the seeded scene run frame after frame, each
// frame its step, flip and palette cycle, as korvane-sim steps it. Prints the
// mean time of a frame, the best of several rounds.
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/SimDriver.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/SceneImages.h"
#include "scene/saver1.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Browser.h"
#include "resources/CompressedSceneImages.h"
#endif

namespace {

constexpr int Rounds = 7;
constexpr int FramesPerRound = 1800;  // half a minute of the scene: every phase of a cycle

double RoundMicroseconds() {
  SetRandomizeBase(1);
  BuiltInGlyphs glyphs;
  headless::Backend backend(&glyphs);
  TApplication app(backend.Services);
  TKORVANE form(app, SceneImageLibrary());
  SimDriver driver(backend, form);
  driver.Start();
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < FramesPerRound; ++frame) driver.Frame();
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / FramesPerRound;
}

void Measure() {
  double best = RoundMicroseconds();
  for (int round = 1; round < Rounds; ++round) best = std::min(best, RoundMicroseconds());
  std::printf("frame step: %.1f us (best of %d rounds of %d frames)\n", best, Rounds, FramesPerRound);
}

}  // namespace

int main() {
#ifdef __EMSCRIPTEN__
  web::browser::Inflate(CompressedSceneImageLibrary(), [](std::optional<std::vector<uint8_t>> library) {
    if (!library) {
      std::fprintf(stderr, "bench_step: the pictures could not be inflated\n");
      return;
    }
    SetSceneImageLibrary(std::move(*library));
    Measure();
  });
#else
  Measure();
#endif
  return 0;
}
