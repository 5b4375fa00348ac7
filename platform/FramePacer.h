// The scene's own clock: one step every 1/60 s whatever the monitor's rate,
// each frame handed to the display so that it shows at the blank nearest the
// moment its step is due. All times are in the caller's clock units.
#pragma once

#include <cstdint>

class FramePacer {
 public:
  // blankPeriod: the display's refresh period when its present waits for the
  // next blank; 0 when a present shows at once (the pacer is the only clock).
  explicit FramePacer(int64_t stepPeriod = 0, int64_t now = 0, int64_t blankPeriod = 0)
      : step_(stepPeriod), blank_(blankPeriod), due_(now - stepPeriod) {}

  int64_t StepPeriod() const { return step_; }
  int64_t BlankPeriod() const { return blank_; }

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
