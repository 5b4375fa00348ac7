// The scene's own clock: one step every 1/60 s whatever the monitor's rate,
// each frame handed to the display so that it shows at the blank nearest the
// moment its step is due. All times are in the caller's clock units.
#pragma once

#include <chrono>
#include <cstdint>

class FramePacer {
 public:
  // blankPeriod: the display's refresh period when its present waits for the
  // next blank; 0 when a present shows at once (the pacer is the only clock).
  explicit FramePacer(int64_t stepPeriod = 0, int64_t now = 0, int64_t blankPeriod = 0)
      : step_(stepPeriod), blank_(blankPeriod), due_(now - stepPeriod) {}

  // When to hand the next frame over. A display that waits shows it at its
  // first blank after this moment: half a refresh early, that is the blank
  // nearest the step's own moment, so a 60 Hz monitor shows every step on its
  // own blank and a faster one the nearest of its blanks. The first frame is
  // due at once; a frame that came late starts the count afresh, due at once
  // too, instead of rushing to catch up.
  int64_t HandOverAt(int64_t now) {
    due_ += step_;
    if (due_ < now - step_) due_ = now;
    return due_ - blank_ / 2;
  }

 private:
  int64_t step_;
  int64_t blank_;
  int64_t due_;
};

// The monotonic clock in its own units, which the desktops' presenters pace by.
namespace monotonic {

using Clock = std::chrono::steady_clock;
// The scene's step: 1/60 s.
constexpr int64_t Step = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1000000 / 60)).count();

inline int64_t Now() { return Clock::now().time_since_epoch().count(); }
inline Clock::time_point At(int64_t moment) { return Clock::time_point(Clock::duration(moment)); }
// For a poll's timeout: whole milliseconds until moment, rounded up, 0 once it has come.
inline int MillisecondsUntil(int64_t moment) {
  const int64_t left = moment - Now();
  return left <= 0 ? 0 : int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(left)).count()) + 1;
}
inline int64_t Nanoseconds(int64_t duration) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::duration(duration)).count();
}

}  // namespace monotonic
