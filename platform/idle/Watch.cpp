#include "platform/idle/Watch.h"

namespace idle {

Watch::Step Watch::Idle() {
  idle_ = true;
  return Decide();
}

void Watch::Active() {
  idle_ = false;
  toldHeldOff_ = false;
}

Watch::Step Watch::Hold(bool held) {
  held_ = held;
  return Decide();
}

void Watch::SaverEnded() {
  running_ = false;
  // The input that ended it may be told after its end, or never (a crash):
  // either way the next start waits for the next idle period.
  idle_ = false;
  toldHeldOff_ = false;
}

Watch::Step Watch::Decide() {
  if (!idle_ || running_) return Step::Nothing;
  if (held_) {
    if (toldHeldOff_) return Step::Nothing;
    toldHeldOff_ = true;
    return Step::HeldOff;
  }
  running_ = true;
  return Step::StartSaver;
}

}  // namespace idle
