// A held key's repeats, on a clock of the test's.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wayland/KeyRepeat.h"

namespace {

using wayland::KeyRepeat;

const KeyMeaning Plus{KeyMeaning::Character, '='};
const KeyMeaning Minus{KeyMeaning::Character, '-'};

// The characters typed by the repeats due at each moment, in turn.
std::vector<char> Typed(KeyRepeat& repeat, std::initializer_list<int64_t> moments) {
  std::vector<char> typed;
  for (int64_t now : moments) repeat.TypeDue(now, [&typed](const KeyMeaning& key) { typed.push_back(key.character); });
  return typed;
}

TEST(KeyRepeat, RepeatsAfterTheDelayAtTheRateAndCatchesUpAfterALateLook) {
  KeyRepeat repeat;
  repeat.SetRate(10, 500);  // one every 100 ms
  repeat.Press(36, Plus, 1000);
  EXPECT_EQ(repeat.MsUntilNext(1000), 500);
  EXPECT_TRUE(Typed(repeat, {1000, 1499}).empty());
  EXPECT_EQ(Typed(repeat, {1500}), std::vector<char>{'='});
  EXPECT_EQ(repeat.MsUntilNext(1550), 50);
  // A look at 1950 types the four repeats that came due meanwhile.
  EXPECT_EQ(Typed(repeat, {1950}).size(), 4u);
  EXPECT_EQ(repeat.MsUntilNext(1950), 50);
}

TEST(KeyRepeat, EndsWithItsKeysReleaseOrAStopOnly) {
  KeyRepeat repeat;
  repeat.SetRate(10, 0);
  repeat.Press(36, Plus, 0);
  repeat.Release(37);  // another key: the held one goes on
  EXPECT_EQ(Typed(repeat, {0}).size(), 1u);
  repeat.Release(36);
  EXPECT_TRUE(Typed(repeat, {1000}).empty());
  EXPECT_EQ(repeat.MsUntilNext(1000), -1);

  repeat.Press(12, Minus, 0);
  repeat.Stop();
  EXPECT_TRUE(Typed(repeat, {1000}).empty());
}

TEST(KeyRepeat, ANewKeyTakesOverAndNoRateMeansNoRepeats) {
  KeyRepeat repeat;
  repeat.SetRate(1000, 0);
  repeat.Press(36, Plus, 0);
  repeat.Press(12, Minus, 5);
  EXPECT_EQ(Typed(repeat, {6}), (std::vector<char>{'-', '-'}));

  for (int32_t rate : {0, -3}) {
    repeat.SetRate(rate, 0);
    repeat.Press(36, Plus, 0);
    EXPECT_TRUE(Typed(repeat, {10000}).empty()) << rate;
    EXPECT_EQ(repeat.MsUntilNext(10000), -1) << rate;
  }
}

TEST(KeyRepeat, ARateAboveAThousandRepeatsOnceAMillisecond) {
  KeyRepeat repeat;
  repeat.SetRate(5000, 0);
  repeat.Press(36, Plus, 0);
  EXPECT_EQ(Typed(repeat, {9}).size(), 10u);
}

}  // namespace
