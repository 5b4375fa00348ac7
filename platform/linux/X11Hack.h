// Running as an XScreenSaver hack: the scene in a window the daemon gives,
// which owns input and locking, so the saver's exit rules stay off.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/BlankPacer.h"
#include "platform/EventSource.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/SaverInput.h"

struct _XDisplay;

// Shows pages in a window of another program, scaled to whatever size it has
// now, paced by the clock at 60 Hz.
class X11WindowPresenter : public Presenter {
 public:
  X11WindowPresenter(_XDisplay* display, WindowHandle window);
  ~X11WindowPresenter() override;
  X11WindowPresenter(const X11WindowPresenter&) = delete;
  X11WindowPresenter& operator=(const X11WindowPresenter&) = delete;

  void Present(const PageView& page, const TPaletteEntries& palette) override;

 private:
  _XDisplay* display_;
  WindowHandle window_;
  void* gc_;
  std::vector<uint32_t> pixels_;
  BlankPacer blanks_;  // in steady_clock ticks
};

// The hack's events: none but the end, by a quit signal, the window's
// destruction, or the window manager's close button on a window of ours.
class HackEvents : public EventSource {
 public:
  HackEvents(_XDisplay* display, WindowHandle window);
  // Only Close is ever called.
  SaverInput Input;
  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override {}

 private:
  _XDisplay* display_;
  WindowHandle window_;
  unsigned long deleteWindow_;  // the WM_DELETE_WINDOW atom
};
