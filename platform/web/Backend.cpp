/*
 * Joins the page's animation frames to the saver's message loop. Each blank that is due shows one
 * waiting page and runs a turn only when none waits, so pages handed over faster than one a blank
 * hold back the next turn.
 */
#include "platform/web/Backend.h"

#include <cmath>
#include <memory>

#include "platform/FramePacer.h"

namespace web {

namespace {
// In microseconds: a step of the scene, and the blank of a 60 Hz display,
// whose animation frames the browser times.
constexpr int64_t StepPeriod = 16667;
constexpr int64_t BlankPeriod = 16667;
}  // namespace

Backend::Backend(GlyphSource& glyphs) : Services{Os, Registry, Display, glyphs, Clock, Events} {}

void Backend::RunBlanks(std::function<bool()> turn, std::function<void()> ended) {
  Events.TakeInput(true);
  struct Run {
    std::function<bool()> turn;
    std::function<void()> ended;
    FramePacer pacer;
    int64_t handOver;
    bool stepping = true;
  };
  const auto now = [] { return int64_t(std::llround(browser::Now() * 1000)); };
  auto run =
      std::make_shared<Run>(Run{std::move(turn), std::move(ended), FramePacer(StepPeriod, now(), BlankPeriod), 0});
  browser::EveryAnimationFrame([this, run](double time) {
    const auto at = int64_t(std::llround(time * 1000));
    // Frames that come before the next blank is due are passed over; handOver begins at 0, so the
    // first frame counts.
    if (at < run->handOver) return true;
    run->handOver = run->pacer.HandOverAt(at);
    if (Display.ShowNext()) return true;
    if (run->stepping) {
      run->stepping = run->turn();
      if (!run->stepping) Events.TakeInput(false);
      if (Display.ShowNext() || run->stepping) return true;
    }
    run->ended();
    return false;
  });
}

}  // namespace web
