// Running as an XScreenSaver hack: the scene in a window the daemon gives,
// which owns input and locking, so the saver's exit rules stay off.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/EventSource.h"
#include "platform/FramePacer.h"
#include "platform/OsServices.h"
#include "platform/PageImage.h"
#include "platform/Presenter.h"
#include "platform/SaverInput.h"

struct _XDisplay;
union _XEvent;

// Shows pages in a window of another program at whatever size it has, paced
// at 60 Hz. The page goes through shared memory where the server can attach
// it (MIT-SHM), else through the connection; the window's size comes from its
// ConfigureNotify events, the black bars are drawn by the server when the size
// changes or the window is exposed.
class X11WindowPresenter : public Presenter {
 public:
  // Throws when the window's visual has no 32-bit pixels.
  X11WindowPresenter(_XDisplay* display, WindowHandle window);
  ~X11WindowPresenter() override;
  X11WindowPresenter(const X11WindowPresenter&) = delete;
  X11WindowPresenter& operator=(const X11WindowPresenter&) = delete;

  void Present(const PageView& page, const TPaletteEntries& palette) override;

  // Takes the window's size changes, exposures and finished shared-memory
  // copies; false for any other event.
  bool TakeEvent(const _XEvent& event);
  bool SharedMemory() const;

 private:
  struct Image;
  void TakePendingEvents();
  void WaitForCopy();
  void DrawBars();

  _XDisplay* display_;
  WindowHandle window_;
  void* gc_;
  PixelLayout layout_;
  int completionType_ = -1;  // of the server's reports of finished shared copies
  int32_t width_ = 0, height_ = 0;  // the window's
  PagePlacement placement_;
  bool barsDrawn_ = false;
  std::unique_ptr<Image> image_;
  PageScaler scaler_;
  FramePacer pacer_;  // in steady_clock ticks
};

// The hack's events: none but the end, by a quit signal or the window's
// destruction. The presenter's own events go to it.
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
};
