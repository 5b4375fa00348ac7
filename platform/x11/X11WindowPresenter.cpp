#include "platform/x11/X11WindowPresenter.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/posix/QuitSignal.h"
#include "platform/x11/X11Connection.h"

namespace x11 {

namespace {

// Before the window's size is read, so that no change of it is missed. Other
// programs may listen to this window as well; these events reach all.
WindowHandle Watched(Display* display, WindowHandle window) {
  SelectMoreInput(display, Window(window), StructureNotifyMask | ExposureMask);
  return window;
}

}  // namespace

X11WindowPresenter::X11WindowPresenter(Display* display, WindowHandle window, GlyphSource* frameRateGlyphs)
    : pages_(display, Watched(display, window)),
      choice_(RendererAsked()),
      glToStart_(choice_),
      pacer_(monotonic::Step, monotonic::Now()),
      frameRate_(frameRateGlyphs ? std::make_unique<FrameRateLine>(*frameRateGlyphs) : nullptr) {}

bool X11WindowPresenter::Take(const XEvent& event, bool repaint) {
  if (event.type == ConfigureNotify && WindowHandle(event.xconfigure.window) == pages_.Window()) {
    pages_.Resize(event.xconfigure.width, event.xconfigure.height);
    if (gl_) gl_->Resize(event.xconfigure.width, event.xconfigure.height);
    return true;
  }
  if (event.type == Expose && WindowHandle(event.xexpose.window) == pages_.Window()) {
    pages_.Exposed();
    // The last of a series: the page once for all of them.
    if (repaint && event.xexpose.count == 0) Repaint();
    return true;
  }
  return pages_.TakeEvent(event);
}

void X11WindowPresenter::TakePendingEvents() {
  struct Match {
    static Bool Ours(Display*, XEvent* event, XPointer self) {
      const auto& presenter = *reinterpret_cast<X11WindowPresenter*>(self);
      const int type = event->type;
      return type == ConfigureNotify || type == Expose || type == presenter.pages_.CompletionType() ? True : False;
    }
  };
  XEvent event;
  while (XCheckIfEvent(pages_.Display(), &event, &Match::Ours, reinterpret_cast<XPointer>(this))) Take(event, false);
}

void X11WindowPresenter::KeepForRepaint(const PageView& page, const TPaletteEntries& palette) {
  const size_t width = size_t(std::max(page.Width, 0));
  lastPage_.resize(width * size_t(std::max(page.Height, 0)));
  for (int32_t y = 0; y < page.Height; ++y) {
    std::copy_n(page.Pixels + ptrdiff_t(y) * page.Pitch, width, lastPage_.begin() + ptrdiff_t(width) * y);
  }
  lastView_ = PageView{lastPage_.data(), page.Width, page.Height, page.Width};
  lastPalette_ = palette;
}

void X11WindowPresenter::Repaint() {
  if (lastPage_.empty()) return;
  if (gl_) {
    if (gl_->Prepare(lastView_, lastPalette_, frameRate_.get())) gl_->Show();
  } else if (pages_.Prepare(lastView_, lastPalette_, frameRate_.get())) {
    pages_.Show();
  }
}

void X11WindowPresenter::TakeOverOpenGl() {
  switch (glStart_->CurrentStage()) {
    case GlxThread::Stage::Starting:
      return;
    case GlxThread::Stage::Refused:
      glStart_.reset();
      return;
    case GlxThread::Stage::Drawing:
      pages_.ReleaseImage();
      // The size as the window's events have told it so far: those that came
      // while OpenGL started are not lost.
      gl_ = std::make_unique<GlxPageWindow>(pages_.Display(), pages_.Window(), std::move(glStart_), pages_.Width(),
                                            pages_.Height());
      return;
  }
}

bool X11WindowPresenter::OpenGlFits() {
  if (pages_.FitsScreen()) {
    toldTooLarge_ = false;
    return true;
  }
  if (choice_ == RendererChoice::Accelerated && !toldTooLarge_) {
    std::fprintf(stderr, "korvane: the window (%d x %d) is larger than its screen: shared memory until it fits\n",
                 pages_.Width(), pages_.Height());
    toldTooLarge_ = true;
  }
  return false;
}

void X11WindowPresenter::Present(const PageView& page, const TPaletteEntries& palette) {
  if (posix::QuitSignalled()) return;
  TakePendingEvents();
  if (glStart_) TakeOverOpenGl();
  // OpenGL's buffers are the window's size: on a window larger than its
  // screen, gigabytes, and the driver draws all of it. Shared memory draws
  // only the part on the screen; OpenGL may start again once the window fits.
  if ((gl_ || glStart_) && !OpenGlFits()) {
    gl_.reset();
    glStart_.reset();
    glToStart_ = choice_;
    pages_.Exposed();
  }
  // Paced even with nothing to show (a window too small for a row of the
  // page, or gone): the frame loop would spin otherwise.
  // The frame-rate line over the picture as it is shown, so that the page
  // stays the scene's alone.
  const bool prepared =
      gl_ ? gl_->Prepare(page, palette, frameRate_.get()) : pages_.Prepare(page, palette, frameRate_.get());
  const int64_t waitFrom = monotonic::Now();
  const int64_t handOver = pacer_.HandOverAt(waitFrom);
  std::this_thread::sleep_until(monotonic::At(handOver));
  // Only once the first page is made: loading the driver beside it made it
  // late by a step (the kernel maps the fresh memory of both in turn).
  if (glToStart_ && OpenGlFits()) {
    glStart_ = std::make_unique<GlxThread>(pages_.Display(), pages_.Window(), *glToStart_);
    glToStart_.reset();
  }
  if (!prepared) return;
  if (gl_) {
    gl_->Show();
  } else {
    pages_.Show();
  }
  KeepForRepaint(page, palette);
  if (frameRate_) {
    frameRate_->FrameShown(monotonic::Nanoseconds(monotonic::Now()),
                           monotonic::Nanoseconds(std::max<int64_t>(handOver - waitFrom, 0)));
  }
}

}  // namespace x11
