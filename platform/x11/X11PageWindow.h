// Pages into an X window in one pass: the page through the palette and scaled
// (PlacePage) straight into an image of the page's size on the screen (of its
// part on the screen, for a window larger than that), in the
// window's own pixels (32 bits, or 16 on a 15- or 16-bit display), which
// goes to the server through shared memory (MIT-SHM) where the server can
// attach it, else through the connection. The black bars beside the page are
// drawn by the server, only when the size changes or the window is exposed.
// Both run mode and the hack use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/OsServices.h"
#include "platform/PageImage.h"
#include "platform/PixelFormat.h"
#include "platform/Presenter.h"
#include "platform/Rtl.h"
#include "platform/x11/OnScreen.h"

struct _XDisplay;
union _XEvent;

namespace x11 {

class FrameRateLine;

class X11PageWindow {
 public:
  // Throws when the window's visual has no true- or direct-colour pixels of 16 or 32 bits.
  X11PageWindow(_XDisplay* display, WindowHandle window);
  // Waits until the server has done with every request: the window may go next.
  ~X11PageWindow();
  X11PageWindow(const X11PageWindow&) = delete;
  X11PageWindow& operator=(const X11PageWindow&) = delete;

  // The window's size, as its owner learns it (ConfigureNotify).
  void Resize(int32_t width, int32_t height);
  // The window lost some of its pixels: the bars are drawn again with the
  // next page. (Also where a move of a window above it brought more of it on
  // the screen.)
  void Exposed() {
    barsDrawn_ = false;
    placeChanged_ = true;
  }
  // Takes the server's report of a finished shared copy; false for other events.
  bool TakeEvent(const _XEvent& event);

  // Scales the page into the image, once the server has done reading the last one,
  // with the frame-rate line over it when one is given. False when there is
  // nothing to show it on.
  bool Prepare(const PageView& page, const TPaletteEntries& palette, FrameRateLine* frameRate = nullptr);
  // Sends what Prepare made, with the bars when they are due.
  void Show();
  // For pages that go another way from now on: once the server has shown the
  // last one (so that it cannot land over a later page), frees the image.
  void ReleaseImage();

  // Whether the window is no wider and no taller than its screen.
  bool FitsScreen();
  bool SharedMemory() const;
  _XDisplay* Display() const { return display_; }
  WindowHandle Window() const { return window_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int CompletionType() const { return completionType_; }

 private:
  struct Image;
  void TakeCompletions();
  void WaitForCopy();
  void DrawBars();
  // The window's part on its screen, asked again once its events say it may have moved.
  const TRect& Visible();

  _XDisplay* display_;
  WindowHandle window_;
  void* gc_;
  void* visual_;
  int depth_ = 0;
  // The pixels' size and where their colours go; layout_ for pixels of four bytes.
  PixelFormat format_;
  PixelLayout layout_;
  int completionType_ = -1;  // of the server's reports of finished shared copies
  int32_t width_ = 0, height_ = 0;
  // The part of the window on its screen, asked again after the window's
  // events (placeChanged_): only that much is scaled and sent.
  ScreenPart onScreen_;
  bool placeChanged_ = false;
  PagePlacement placement_;
  PagePlacement shown_;  // the placement's part on the screen, where the image goes
  bool barsDrawn_ = false;
  // The window was destroyed: nothing more is shown, and no copy will ever finish.
  bool gone_ = false;
  std::unique_ptr<Image> image_;
  PageScaler scaler_;
};

}  // namespace x11
