/*
 * Passes window events to the form's handlers through two flags, one for focus and one that limits
 * moves to one per turn. Presses and key downs activate an inactive window first.
 */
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
  // A move ignored while inactive leaves the flag clear, so one that follows activation in the
  // same turn still gets through.
  if (!active_ || movedThisTurn_) return;
  movedThisTurn_ = true;
  Call(input_.MouseMove);
}

void WindowInput::KeyDown(const KeyMeaning& meaning) {
  FocusGained();
  if (meaning.kind == KeyMeaning::SystemKey) {
    Call(input_.SysKeyDown);
  } else if (meaning.kind == KeyMeaning::Character && input_.KeyPress) {
    input_.KeyPress(meaning.character);
  }
}
