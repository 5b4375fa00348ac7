#include "platform/idle/Watch.h"

namespace idle {

Watch::Step Watch::Idle() {
  idle_ = true;
  return Decide();
}

void Watch::Active() {
  idle_ = false;
  toldHeldOff_ = false;
  if (running_) activeWhileRunning_ = true;
}

Watch::Step Watch::Hold(bool held) {
  held_ = held;
  return Decide();
}

Watch::Step Watch::SaverEnded() {
  running_ = false;
  // Idle since it started, with no input between: the idle period it was
  // started for, in which it is not started again.
  if (!activeWhileRunning_) idle_ = false;
  activeWhileRunning_ = false;
  toldHeldOff_ = false;
  return Decide();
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
