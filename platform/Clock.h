// Seam for time: the real clock, or the simulator's, which vertical blanks advance.
#pragma once

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never decreases.
  virtual int64_t NowMs() = 0;
};
