// Vertical blanks counted on a clock where the display gives none: one every
// period, in the clock's own units.
#pragma once

#include <cstdint>

class BlankPacer {
 public:
  explicit BlankPacer(int64_t period = 0, int64_t now = 0) : period_(period), next_(now) {}

  int64_t Period() const { return period_; }
  // Counts from now on.
  void Restart(int64_t now) { next_ = now; }
  // The moment of the next blank after now. A frame that came late starts the
  // count afresh instead of rushing to catch up.
  int64_t NextBlank(int64_t now) {
    if (next_ + period_ < now) next_ = now;
    next_ += period_;
    return next_;
  }

 private:
  int64_t period_;
  int64_t next_;
};
