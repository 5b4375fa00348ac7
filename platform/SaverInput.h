// Where a saver window's input goes: each backend fills these from its own
// events, and the program points them at the form's handlers.
#pragma once

#include <cstdint>
#include <functional>

// The system command that would start another screen saver.
constexpr uint32_t SC_SCREENSAVE = 0xF140;

// How the form answers a window message it may take over.
struct TMessageAnswer {
  bool Handled = false;  // false: the backend's default handling runs
  int32_t Result = 0;
};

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
  // The system ends the saver as any input would: on Windows, another program
  // took the activation, and keys would go to a window the saver hides.
  std::function<void()> ExitRequest;
  // The window is asked to close, or a quit signal came: closed at once, without the fade.
  std::function<void()> Close;
  // The hack's locker asks for the scene from its start again (xsecurelock's SIGUSR1).
  std::function<void()> Restart;
};

// Calls one of the handlers above, which may be left empty.
inline void CallIfSet(const std::function<void()>& handler) {
  if (handler) handler();
}
