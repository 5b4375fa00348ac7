// The process's random generator and rounding, which make seeded runs repeatable.
#include <gtest/gtest.h>

#include "platform/Rtl.h"

namespace {

TEST(RandomTest, FollowsTheLinearCongruentialRule) {
  RandSeed = 0;
  EXPECT_EQ(Random(100), 0);  // seed 1: (1 * 100) >> 32
  EXPECT_EQ(RandSeed, 1u);
  // The seed moves from 1 to 1 * 134775813 + 1 = 134775814. Times 1000 and shifted right by 32
  // bits, that gives 31.
  EXPECT_EQ(Random(1000), int32_t((uint64_t(134775814u) * 1000) >> 32));
  RandSeed = 0xFFFFFFFFu;
  // Unsigned arithmetic wraps modulo 2^32, giving 4160191484, so Random(7) is 6. The product needs
  // 64 bits before the shift.
  const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
  EXPECT_EQ(Random(7), int32_t((uint64_t(next) * 7) >> 32));
  const uint32_t before = RandSeed;
  EXPECT_EQ(Random(0), 0);
  EXPECT_NE(RandSeed, before) << "Random(0) still draws";
}

TEST(RandomTest, StaysInRangeAndCoversIt) {
  RandSeed = 12345;
  std::vector<int> seen(7);
  for (int i = 0; i < 7000; ++i) {
    const int32_t r = Random(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    ++seen[size_t(r)];
  }
  // An even spread gives 1000 per value, so 800 leaves room for chance. The fixed seed makes the
  // counts the same on every run.
  for (int count : seen) EXPECT_GT(count, 800);
}

TEST(RandomTest, SignAndBooleanComeFromOneDrawOfTwo) {
  for (uint32_t seed : {0u, 1u, 77u, 0x80000000u, 0xDEADBEEFu}) {
    RandSeed = seed;
    const int32_t draw = Random(2);
    // Restoring the seed makes each function see the same draw, so their results can be compared.
    RandSeed = seed;
    EXPECT_EQ(RandomSign(), draw == 0 ? -1 : 1);
    RandSeed = seed;
    EXPECT_EQ(RandomBool(), draw == 1);
  }
}

TEST(RandomTest, RandomizeUnderASeedGivesBasePlusCallNumber) {
  SetRandomizeBase(1000);
  Randomize();
  EXPECT_EQ(RandSeed, 1000u);
  Randomize();
  EXPECT_EQ(RandSeed, 1001u);
  SetRandomizeBase(std::nullopt);
  Randomize();
  const uint32_t clock = RandSeed;
  Randomize();
  EXPECT_TRUE(RandSeed != 1002u || clock != 1002u);
}

TEST(RoundTest, HalvesGoToTheEvenNeighbour) {
  // A tie goes to the even side: 1.5 and 2.5 both give 2. Other values go to the nearest integer.
  const std::vector<std::pair<double, int32_t>> cases = {{0.5, 0},   {1.5, 2},     {2.5, 2}, {-0.5, 0},  {-1.5, -2},
                                                         {-2.5, -2}, {0.49999, 0}, {2.6, 3}, {-2.6, -3}, {70.0, 70}};
  for (const auto& [x, expected] : cases) EXPECT_EQ(Round(x), expected) << x;
}

}  // namespace
