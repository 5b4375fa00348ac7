/*
 * Filters window events through two flags, one for activation and one for a move already passed
 * on, before calling the handlers.
 */
#include "platform/WindowInput.h"

void WindowInput::FocusGained() {
  if (active_) return;
  active_ = true;
  CallIfSet(input_.Activated);
}

void WindowInput::FocusLost() {
  if (!active_) return;
  active_ = false;
  CallIfSet(input_.Deactivated);
}

void WindowInput::ButtonDown() {
  FocusGained();
  CallIfSet(input_.MouseDown);
}

void WindowInput::ButtonUp() {
  if (active_) CallIfSet(input_.MouseUp);
}

void WindowInput::Moved() {
  if (!active_ || movedThisTurn_) return;
  // Set before the handler runs, so a move reported from inside it is dropped too.
  movedThisTurn_ = true;
  CallIfSet(input_.MouseMove);
}

void WindowInput::KeyDown(const KeyMeaning& meaning) {
  FocusGained();
  if (meaning.kind == KeyMeaning::SystemKey) {
    CallIfSet(input_.SysKeyDown);
  } else if (meaning.kind == KeyMeaning::Character && input_.KeyPress) {
    input_.KeyPress(meaning.character);
  }
}
