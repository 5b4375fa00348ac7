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

char32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t b0 = byte(i);
  int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + size_t(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = length == 1 ? b0 : char32_t(b0 & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    const uint8_t b = byte(i + size_t(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += size_t(length);
  return cp;
}
