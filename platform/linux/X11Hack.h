// Running as an XScreenSaver hack: the scene in a window the daemon gives,
// which owns input and locking, so the saver's exit rules stay off.
#pragma once

#include <cstdint>

#include "platform/EventSource.h"
#include "platform/FramePacer.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/SaverInput.h"
#include "platform/linux/X11PageWindow.h"

struct _XDisplay;
union _XEvent;

// Shows pages in a window of another program at whatever size it has (told
// by its ConfigureNotify events, never asked for), a step every 1/60 s.
class X11WindowPresenter : public Presenter {
 public:
  // Throws when the window's visual has no 32-bit pixels.
  X11WindowPresenter(_XDisplay* display, WindowHandle window);

  void Present(const PageView& page, const TPaletteEntries& palette) override;

  // Takes the window's size changes, exposures and finished shared-memory
  // copies; false for any other event.
  bool TakeEvent(const _XEvent& event);
  bool SharedMemory() const { return pages_.SharedMemory(); }

 private:
  void TakePendingEvents();

  X11PageWindow pages_;
  FramePacer pacer_;  // in steady_clock ticks
};

// The hack's events: none but the end, by a quit signal, the window's
// destruction, or the window manager's close button on a window of ours. The
// presenter's own events go to it.
class HackEvents : public EventSource {
 public:
  HackEvents(_XDisplay* display, WindowHandle window, X11WindowPresenter& presenter);
  // Only Close is ever called.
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
