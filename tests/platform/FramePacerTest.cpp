// The scene's 60 Hz clock on monitors of other rates, on a simulated display
// whose present waits for its next blank, with a clock in nanoseconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/FramePacer.h"

namespace {

constexpr int64_t Second = 1'000'000'000;
constexpr int64_t Step = Second / 60;

// A monitor refreshing every period from phase on; period 0 is a display that
// shows a frame the moment it gets it.
struct Monitor {
  int64_t period;
  int64_t phase;
  // The present returns at the first blank after now.
  int64_t Present(int64_t now) const {
    if (period == 0) return now;
    return phase + ((now - phase) / period + 1) * period;
  }
};

struct Shown {
  // The moment each frame went on the screen.
  std::vector<int64_t> shown;
  int64_t StepsBetween(int64_t from, int64_t to) const {
    return std::count_if(shown.begin(), shown.end(), [&](int64_t t) { return t >= from && t < to; });
  }
};

// The frame loop as the presenters run it: the scene's step, the wait until the
// pacer's moment (a sleep wakes a little late), the present. slowFrame takes
// slowBy longer.
Shown RunFor(const Monitor& monitor, int64_t seconds, int64_t slowFrame = -1, int64_t slowBy = 0) {
  constexpr int64_t work = 400'000;      // the step and the scaling
  constexpr int64_t oversleep = 80'000;  // a sleep wakes this late
  Shown run;
  int64_t now = 0;
  FramePacer pacer(Step, now, monitor.period);
  for (int64_t frame = 0; now < seconds * Second; ++frame) {
    now += work + (frame == slowFrame ? slowBy : 0);
    const int64_t at = pacer.HandOverAt(now);
    if (at > now) now = at + oversleep;
    now = monitor.Present(now);
    run.shown.push_back(now);
  }
  return run;
}

struct RateCase {
  const char* name;
  int64_t period;  // of the monitor's refresh
  friend void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }
};

class FramePacerRates : public testing::TestWithParam<RateCase> {};

TEST_P(FramePacerRates, SixtyStepsASecondWithinOnePercent) {
  for (const int64_t phase : {int64_t(0), int64_t(1'234'567), Step / 2 + 3}) {
    const Shown run = RunFor(Monitor{GetParam().period, phase}, 12);
    // Ten seconds after the first.
    EXPECT_NEAR(double(run.StepsBetween(1 * Second, 11 * Second)), 600.0, 6.0) << "phase " << phase;
    for (int64_t s = 1; s < 11; ++s) {
      EXPECT_NEAR(double(run.StepsBetween(s * Second, (s + 1) * Second)), 60.0, 1.0) << "second " << s;
    }
  }
}

TEST_P(FramePacerRates, EveryFrameOnItsOwnBlank) {
  const Monitor monitor{GetParam().period, 1'234'567};
  const Shown run = RunFor(monitor, 3);
  for (size_t i = 1; i < run.shown.size(); ++i) {
    // Two frames on one blank would show only the second.
    ASSERT_GT(run.shown[i], run.shown[i - 1]) << "frame " << i;
    // The blank nearest each step's moment: never a whole refresh beyond the step.
    ASSERT_LE(run.shown[i] - run.shown[i - 1], Step + std::max(monitor.period, int64_t(1'000'000))) << "frame " << i;
  }
}

TEST_P(FramePacerRates, ALateFrameIsNotCaughtUpWithABurst) {
  const Monitor monitor{GetParam().period, 1'234'567};
  constexpr int64_t slow = 300;
  const Shown run = RunFor(monitor, 8, slow, 100'000'000);  // a frame of 100 ms
  const int64_t late = run.shown[slow];
  EXPECT_GE(late - run.shown[slow - 1], 100'000'000);
  // After it, frames come at the scene's own pace at once: no short gaps, and
  // sixty in the second that follows.
  for (size_t i = slow + 1; i < slow + 60; ++i) {
    EXPECT_GE(run.shown[i] - run.shown[i - 1], Step - monitor.period - 1'000'000) << "frame " << i;
  }
  EXPECT_NEAR(double(run.StepsBetween(late, late + Second)), 60.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Monitors, FramePacerRates,
                         testing::Values(RateCase{"Hz60", Second / 60}, RateCase{"Hz75", Second / 75},
                                         RateCase{"Hz120", Second / 120}, RateCase{"Hz144", Second / 144},
                                         RateCase{"Hz240", Second / 240},
                                         // NTSC-style 59.94 Hz: a present that waits can only go this fast.
                                         RateCase{"Hz59_94", Second * 1001 / 60000},
                                         // No blank to wait for: the pacer is the clock.
                                         RateCase{"NoBlanks", 0}),
                         [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST(FramePacer, WithoutBlanksEveryStepOnTheDot) {
  const Shown run = RunFor(Monitor{0, 0}, 2);
  // The first frame at once, after its 0.4 ms of work; then one a step, each
  // woken 80 µs late.
  EXPECT_EQ(run.shown[0], 400'000);
  for (size_t i = 1; i < run.shown.size(); ++i) {
    EXPECT_EQ(run.shown[i], int64_t(i) * Step + 80'000) << "frame " << i;
  }
}

TEST(FramePacer, LateFrames) {
  FramePacer pacer(Step, 0);
  EXPECT_EQ(pacer.HandOverAt(0), 0);  // the first at once
  EXPECT_EQ(pacer.HandOverAt(10'000'000), Step);
  // Ready 10 ms after its moment: shown at once, and the count goes on, so
  // the scene loses no step.
  EXPECT_EQ(pacer.HandOverAt(2 * Step + 10'000'000), 2 * Step);
  EXPECT_EQ(pacer.HandOverAt(2 * Step + 10'000'000), 3 * Step);
  // Ready more than a step after its moment: counted afresh from now.
  EXPECT_EQ(pacer.HandOverAt(6 * Step), 6 * Step);
  EXPECT_EQ(pacer.HandOverAt(6 * Step + 1'000'000), 7 * Step);
}

TEST(FramePacer, HalfARefreshEarlyForADisplayThatWaits) {
  constexpr int64_t refresh = Second / 144;
  FramePacer pacer(Step, 0, refresh);
  pacer.HandOverAt(0);
  EXPECT_EQ(pacer.HandOverAt(1'000'000), Step - refresh / 2);
}

}  // namespace
