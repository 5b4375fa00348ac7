#include "platform/WindowInput.h"

namespace {
void Call(const std::function<void()>& handler) {
  if (handler) handler();
}
}  // namespace

void WindowInput::FocusGained() {
  if (active_) return;
  active_ = true;
  Call(input_.Activated);
}

void WindowInput::FocusLost() {
  if (!active_) return;
  active_ = false;
  Call(input_.Deactivated);
}

void WindowInput::ButtonDown() {
  FocusGained();
  Call(input_.MouseDown);
}

void WindowInput::ButtonUp() {
  if (active_) Call(input_.MouseUp);
}

void WindowInput::Moved() {
  if (!active_ || movedThisTurn_) return;
  movedThisTurn_ = true;
  Call(input_.MouseMove);
}
