// Run mode's events on X, turned into what the form's handlers expect of the
// other system's messages: keys, buttons and motion in the order they came
// (one move per turn of the loop), the focus's moves, the end when the
// page's window is destroyed or asked to close, or one of the windows is
// unmapped by another program; the presenter and the
// windows take their own events on the way.
#pragma once

#include <cstdint>

#include "platform/EventSource.h"
#include "platform/SaverInput.h"
#include "platform/WindowInput.h"
#include "platform/posix/PipeEvents.h"
#include "platform/x11/X11SaverWindows.h"
#include "platform/x11/X11WindowPresenter.h"

struct _XDisplay;
union _XEvent;

namespace x11 {

class X11SaverEvents : public EventSource {
 public:
  X11SaverEvents(_XDisplay* display, X11SaverWindows& windows, X11WindowPresenter& presenter);

  SaverInput Input;

  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override { wake_.Wake(); }

 private:
  void Dispatch(_XEvent& event);
  // The window manager's close button, or its ping.
  void WindowManagerAsks(_XEvent& event);
  void KeyPressed(_XEvent& event);
  // The focus left the saver's windows: the scene stops, or the saver ends
  // where keys would now reach the window that took it.
  void FocusLost();

  _XDisplay* display_;
  X11SaverWindows& windows_;
  X11WindowPresenter& presenter_;
  unsigned long protocols_, deleteWindow_, ping_;  // atoms
  posix::PipeEvents wake_;
  WindowInput window_{Input};
};

}  // namespace x11
