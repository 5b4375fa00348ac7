/*
 * Drives the idle watch through tables of events and compares the step returned for each. The
 * watch carries its state from one event to the next: whether an idle period is open, whether the
 * saver is held off and whether it runs. An event's answer therefore depends on those before it,
 * and the order within a run matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/idle/Watch.h"

namespace {

using Step = idle::Watch::Step;

// A run of the watch: each event and the step it must give.
enum class Event { Idle, Active, Hold, Release, SaverEnded };

struct Case {
  const char* name;
  std::vector<std::pair<Event, Step>> run;
};

Step Apply(idle::Watch& watch, Event event) {
  switch (event) {
    case Event::Idle:
      return watch.Idle();
    case Event::Active:
      // Active returns no step, so Nothing stands in for it, and the tables must list Nothing
      // beside each Active.
      watch.Active();
      return Step::Nothing;
    case Event::Hold:
      return watch.Hold(true);
    case Event::Release:
      return watch.Hold(false);
    case Event::SaverEnded:
      return watch.SaverEnded();
  }
  // Reached only by a value outside the enumerators; each case above returns.
  return Step::Nothing;
}

class WatchTest : public testing::TestWithParam<Case> {};

TEST_P(WatchTest, StartsTheSaverOnlyWhenIdleAndFree) {
  // Each run gets a new watch, so no hold or running saver passes from one to the next.
  idle::Watch watch;
  int at = 0;
  for (const auto& [event, step] : GetParam().run) {
    // A mismatch does not stop the run, so later ones may only follow from the first. Events are
    // counted from 0.
    EXPECT_EQ(Apply(watch, event), step) << GetParam().name << ", event " << at;
    ++at;
  }
}

constexpr Event Idle = Event::Idle, Active = Event::Active, Hold = Event::Hold, Release = Event::Release,
                Ended = Event::SaverEnded;
constexpr Step Nothing = Step::Nothing, Start = Step::StartSaver, HeldOff = Step::HeldOff;

// Idle told twice without input between is one period, but Idle, Active, Idle is two. That is why
// the second can be remembered while the saver runs and start another at SaverEnded, whereas a
// repeated Idle starts nothing.
INSTANTIATE_TEST_SUITE_P(
    Runs, WatchTest,
    testing::Values(Case{"idle starts it, and again after input and a new idle period",
                         {{Idle, Start}, {Active, Nothing}, {Ended, Nothing}, {Idle, Start}}},
                    Case{"the input that ended it may come after its end",
                         {{Idle, Start}, {Ended, Nothing}, {Active, Nothing}, {Idle, Start}}},
                    Case{"never two: idle told again while it runs",
                         {{Idle, Start}, {Idle, Nothing}, {Release, Nothing}}},
                    Case{"one that ended by itself is not started again without a new idle period",
                         {{Idle, Start},
                          {Ended, Nothing},
                          {Release, Nothing},
                          {Hold, Nothing},
                          {Release, Nothing},
                          {Active, Nothing},
                          {Idle, Start}}},
                    Case{"held off while held, said once per idle period, started at the release",
                         {{Hold, Nothing}, {Idle, HeldOff}, {Hold, Nothing}, {Release, Start}}},
                    Case{"a release after input starts nothing",
                         {{Hold, Nothing}, {Idle, HeldOff}, {Active, Nothing}, {Release, Nothing}, {Idle, Start}}},
                    Case{"held off again in the next idle period",
                         {{Hold, Nothing}, {Idle, HeldOff}, {Active, Nothing}, {Idle, HeldOff}}},
                    Case{"a hold while it runs leaves it running, and holds off the next",
                         {{Idle, Start}, {Hold, Nothing}, {Active, Nothing}, {Ended, Nothing}, {Idle, HeldOff}}},
                    Case{"an idle period begun while it ran starts the next at its end",
                         {{Idle, Start}, {Active, Nothing}, {Idle, Nothing}, {Ended, Start}}},
                    Case{"an idle period begun while it ran, held: held off at its end",
                         {{Idle, Start}, {Hold, Nothing}, {Active, Nothing}, {Idle, Nothing}, {Ended, HeldOff}}},
                    Case{"a saver that could not start leaves it to the next idle period",
                         {{Idle, Start}, {Ended, Nothing}, {Idle, Start}}}));

TEST(Watch, CountsTheSaverAsRunningFromItsStartToItsEnd) {
  idle::Watch watch;
  EXPECT_FALSE(watch.SaverRunning());
  ASSERT_EQ(watch.Idle(), Step::StartSaver);
  EXPECT_TRUE(watch.SaverRunning());
  // Input alone does not count as the end: the saver may still be closing, and a second must not
  // start beside it. Only SaverEnded clears the state.
  watch.Active();
  EXPECT_TRUE(watch.SaverRunning());
  watch.SaverEnded();
  EXPECT_FALSE(watch.SaverRunning());
}

}  // namespace
