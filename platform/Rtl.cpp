/*
 * The random helpers share one 32-bit state, so each draw shifts all later results, and Randomize
 * replaces that state from the clock or from a settable base.
 */
#include "platform/Rtl.h"

#include <chrono>
#include <cmath>

uint32_t RandSeed = 0;

namespace {
std::optional<uint32_t> randomizeBase;
uint32_t randomizeCalls = 0;
}  // namespace

int32_t Random(int32_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  // Taking the top half of the 64-bit product scales the state into the range: a state of
  // 0x80000000 with n = 6 gives 3.
  return int32_t((int64_t(RandSeed) * int64_t(n)) >> 32);
}

int32_t RandomSign() { return Random(2) == 0 ? -1 : 1; }

bool RandomBool() { return Random(2) == 1; }

void Randomize() {
  if (randomizeBase) {
    RandSeed = *randomizeBase + randomizeCalls++;
    return;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  RandSeed = uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void SetRandomizeBase(std::optional<uint32_t> base) {
  randomizeBase = base;
  randomizeCalls = 0;
}

int32_t Round(double x) { return int32_t(std::nearbyint(x)); }
