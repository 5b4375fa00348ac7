// A saver window's pointer and focus events as Windows' message
// queue hands them to the form, on every desktop backend: in the order they
// came, mouse moves merged into at most one per look at the queue.
#pragma once

#include "platform/KeyMeaning.h"
#include "platform/SaverInput.h"

class WindowInput {
 public:
  explicit WindowInput(SaverInput& input) : input_(input) {}

  // A new turn of the message loop: the next move is passed on again.
  void BeginTurn() { movedThisTurn_ = false; }

  // The focus came to one of the saver's windows, or left them all.
  void FocusGained();
  void FocusLost();

  // Over an inactive window, moves and releases are not passed on: the frame
  // loop stands still there and an exit could not show its fade. A press is
  // what brings the window back to the front, so it activates it first.
  void ButtonDown();
  void ButtonUp();
  void Moved();
  // A key went down: as the form's key handlers take it. Keys come only to
  // the window with the focus, even before the news of it.
  void KeyDown(const KeyMeaning& meaning);

  bool Active() const { return active_; }

 private:
  SaverInput& input_;
  bool active_ = true;
  bool movedThisTurn_ = false;
};
