#include "platform/x11/HackEvents.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/posix/QuitSignal.h"
#include "platform/posix/RestartSignal.h"

namespace x11 {

namespace {
// Whether a key press is one of those that end a stock hack in a window of its own.
bool EndsOwnWindow(XKeyEvent& event) {
  char text[8] = {};
  KeySym key = NoSymbol;
  const int length = XLookupString(&event, text, sizeof text, &key, nullptr);
  // Ctrl+C gives the character 3.
  return length == 1 && (text[0] == 'q' || text[0] == 'Q' || text[0] == 27 || text[0] == 3);
}

}  // namespace

HackEvents::HackEvents(Display* display, WindowHandle window, bool ownWindow, X11WindowPresenter& presenter)
    : display_(display),
      window_(window),
      presenter_(presenter),
      deleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)) {
  if (!ownWindow) return;
  // The presenter has chosen the window's events already; the keys come on top.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, Window(window), &attributes)) {
    XSelectInput(display, Window(window), attributes.your_event_mask | KeyPressMask);
  }
}

void HackEvents::Poll() {
  bool ends = false;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (presenter_.TakeEvent(event)) continue;
    if (event.type == DestroyNotify && WindowHandle(event.xdestroywindow.window) == window_) ends = true;
    // Chosen only for a window of ours.
    if (event.type == KeyPress && EndsOwnWindow(event.xkey)) ends = true;
    // Only ever sent to the window's maker: to us only for a window of ours.
    if (event.type == ClientMessage && WindowHandle(event.xclient.window) == window_ && event.xclient.format == 32 &&
        static_cast<unsigned long>(event.xclient.data.l[0]) == deleteWindow_) {
      ends = true;
    }
  }
  if (ends || posix::QuitSignalled()) return CallIfSet(Input.Close);
  if (posix::TakeRestartSignal()) CallIfSet(Input.Restart);
}

void HackEvents::Wait(int64_t timeoutMs) {
  const int64_t wait = timeoutMs < 0 ? posix::QuitSignalCheckMs : std::min(timeoutMs, posix::QuitSignalCheckMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

}  // namespace x11
