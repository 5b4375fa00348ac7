// Where a saver window's input goes: each backend fills these from its own
// events, and ConnectSaverInput points them at the form's handlers.
#pragma once

#include <cstdint>
#include <functional>

#include "scene/saver1.h"

// Any of them may be left empty.
struct SaverInput {
  std::function<void(char)> KeyPress;
  std::function<void()> SysKeyDown;
  std::function<void()> MouseDown;
  std::function<void()> MouseMove;
  std::function<void()> MouseUp;
  std::function<TMessageAnswer(uint32_t command)> SysCommand;
  // Activation of the program moved to another window, or came back.
  std::function<void()> Deactivated;
  std::function<void()> Activated;
  // The window is asked to close, or a quit signal came: closed at once, without the fade.
  std::function<void()> Close;
};

// Keys, buttons, moves, system commands and closing go to the form, until it has
// closed; activation is the backend's to connect.
void ConnectSaverInput(SaverInput& input, TKORVANE& form);
