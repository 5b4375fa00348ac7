// The XScreenSaver hack's input: the daemon owns input and locking, so the
// saver's exit rules stay off.
#pragma once

#include <cstdint>

#include "platform/EventSource.h"
#include "platform/OsServices.h"
#include "platform/SaverInput.h"
#include "platform/x11/X11WindowPresenter.h"

struct _XDisplay;

namespace x11 {

// The hack's events: none but the end, by a quit signal, the window's
// destruction, or on a window of ours the window manager's close button and
// the keys with which stock hacks end there ('q', Escape, Ctrl+C); and the
// restart on SIGUSR1. The presenter's own events go to it.
class HackEvents : public EventSource {
 public:
  HackEvents(_XDisplay* display, WindowHandle window, bool ownWindow, X11WindowPresenter& presenter);
  // Only Close and Restart are ever called.
  SaverInput Input;
  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override {}

 private:
  _XDisplay* display_;
  WindowHandle window_;
  X11WindowPresenter& presenter_;
  unsigned long deleteWindow_;  // the WM_DELETE_WINDOW atom
};

}  // namespace x11
