// The simulator's scripted input.
#pragma once

#include <cstdint>

// One scripted input, delivered before the step of its frame (1 = the first
// frame step after the set-up).
struct SimEvent {
  enum Kind { Key, SysKey, Down, Up, Move, Tick, Deactivate, Activate };
  int64_t Frame = 1;
  Kind What = Key;
  char Character = 0;  // Key only
  friend bool operator==(const SimEvent&, const SimEvent&) = default;
};
