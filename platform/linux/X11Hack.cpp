#include "platform/linux/X11Hack.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/QuitSignal.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto Step = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::microseconds(1000000 / 60));
// A quit signal is seen within this time even when nothing else happens.
constexpr int64_t SignalCheckMs = 50;

int64_t Now() { return SteadyClock::now().time_since_epoch().count(); }

// Before the window's size is read, so that no change of it is missed. Other
// programs may listen to this window as well; these events reach all.
WindowHandle Watched(Display* display, WindowHandle window) {
  XSelectInput(display, Window(window), StructureNotifyMask | ExposureMask);
  return window;
}

}  // namespace

// ---- X11WindowPresenter -----------------------------------------------------

X11WindowPresenter::X11WindowPresenter(Display* display, WindowHandle window)
    : pages_(display, Watched(display, window)), pacer_(Step.count(), Now()) {}

bool X11WindowPresenter::TakeEvent(const XEvent& event) {
  if (event.type == ConfigureNotify && WindowHandle(event.xconfigure.window) == pages_.Window()) {
    pages_.Resize(event.xconfigure.width, event.xconfigure.height);
    return true;
  }
  if (event.type == Expose && WindowHandle(event.xexpose.window) == pages_.Window()) {
    pages_.Exposed();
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
  while (XCheckIfEvent(pages_.Display(), &event, &Match::Ours, reinterpret_cast<XPointer>(this))) TakeEvent(event);
}

void X11WindowPresenter::Present(const PageView& page, const TPaletteEntries& palette) {
  if (QuitSignalled()) return;
  TakePendingEvents();
  if (!pages_.Prepare(page, palette)) return;
  std::this_thread::sleep_until(SteadyClock::time_point(SteadyClock::duration(pacer_.HandOverAt(Now()))));
  pages_.Show();
}

// ---- HackEvents ---------------------------------------------------------------

// The presenter has chosen the window's events already.
HackEvents::HackEvents(Display* display, WindowHandle window, X11WindowPresenter& presenter)
    : display_(display),
      window_(window),
      presenter_(presenter),
      deleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)) {}

void HackEvents::Poll() {
  bool destroyed = false;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (presenter_.TakeEvent(event)) continue;
    if (event.type == DestroyNotify && WindowHandle(event.xdestroywindow.window) == window_) destroyed = true;
    // Only ever sent to the window's maker: to us only for a window of ours.
    if (event.type == ClientMessage && WindowHandle(event.xclient.window) == window_ && event.xclient.format == 32 &&
        static_cast<unsigned long>(event.xclient.data.l[0]) == deleteWindow_) {
      destroyed = true;
    }
  }
  if ((destroyed || QuitSignalled()) && Input.Close) Input.Close();
}

void HackEvents::Wait(int64_t timeoutMs) {
  const int64_t wait = timeoutMs < 0 ? SignalCheckMs : std::min(timeoutMs, SignalCheckMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}
