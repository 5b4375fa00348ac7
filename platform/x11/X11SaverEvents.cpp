#include "platform/x11/X11SaverEvents.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

#include <functional>

#include "platform/posix/QuitSignal.h"

namespace x11 {

namespace {

// The wheel's buttons (4 to 7) scroll: Windows tells them apart
// from the buttons, and the form takes no scrolling.
bool Scrolls(unsigned button) { return button >= 4 && button <= 7; }

}  // namespace

X11SaverEvents::X11SaverEvents(Display* display, X11SaverWindows& windows, X11WindowPresenter& presenter)
    : display_(display),
      windows_(windows),
      presenter_(presenter),
      protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      deleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      ping_(XInternAtom(display, "_NET_WM_PING", False)) {}

void X11SaverEvents::Poll() {
  window_.BeginTurn();
  wake_.Poll();
  while (!posix::QuitSignalled() && XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    Dispatch(event);
  }
  if (posix::QuitSignalled()) CallIfSet(Input.Close);
}

void X11SaverEvents::Wait(int64_t timeoutMs) {
  // What an earlier look read from the connection would not wake the wait.
  if (posix::QuitSignalled() || XEventsQueued(display_, QueuedAfterFlush) > 0) return;
  wake_.WaitWith(ConnectionNumber(display_), timeoutMs);
}

void X11SaverEvents::Dispatch(XEvent& event) {
  if (presenter_.TakeEvent(event) || windows_.TakeEvent(event)) return;
  switch (event.type) {
    case FocusIn:
    case FocusOut:
      // The server lets go of the grabs and the focus when their window stops
      // being viewable: hidden with its window manager's frame, it ends as
      // when unmapped.
      if (event.type == FocusOut && WindowHandle(event.xfocus.window) == windows_.Page() && !windows_.Viewable()) {
        return CallIfSet(Input.Close);
      }
      // A grab that starts or ends moves no focus; nor does a move between our own windows.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab) return;
      if (!windows_.Owns(WindowHandle(event.xfocus.window))) return;
      if (const std::optional<bool> focused = windows_.FocusMoved()) {
        if (*focused) {
          window_.FocusGained();
        } else {
          FocusLost();
        }
      }
      return;
    case DestroyNotify:
      if (WindowHandle(event.xdestroywindow.window) == windows_.Page()) CallIfSet(Input.Close);
      return;
    case UnmapNotify:
      // Never by us while the saver runs: another program took a window (a
      // locker that wants the grabs, a window manager hiding it), and with it
      // the grabs and part of the screen. It ends as when the page's window is
      // destroyed; the black windows replaced since are no longer ours.
      if (windows_.Owns(WindowHandle(event.xunmap.window))) CallIfSet(Input.Close);
      return;
    case ClientMessage:
      if (windows_.Owns(WindowHandle(event.xclient.window)) && event.xclient.message_type == protocols_ &&
          event.xclient.format == 32) {
        WindowManagerAsks(event);
      }
      return;
    case KeyPress:
      KeyPressed(event);
      return;
    case ButtonPress:
      if (!Scrolls(event.xbutton.button)) window_.ButtonDown();
      return;
    case ButtonRelease:
      if (!Scrolls(event.xbutton.button)) window_.ButtonUp();
      return;
    case MotionNotify:
      window_.Moved();
      return;
    default:
      return;
  }
}

void X11SaverEvents::WindowManagerAsks(XEvent& event) {
  const auto protocol = static_cast<unsigned long>(event.xclient.data.l[0]);
  if (protocol == deleteWindow_) {
    CallIfSet(Input.Close);
  } else if (protocol == ping_) {
    // Answered to the root window, as it came.
    const Window root = DefaultRootWindow(display_);
    event.xclient.window = root;
    XSendEvent(display_, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display_);
  }
}

void X11SaverEvents::KeyPressed(XEvent& event) {
  KeySym keysym = NoSymbol;
  char latin1[8];
  XLookupString(&event.xkey, latin1, sizeof latin1, &keysym, nullptr);
  // The character of any layout's symbol, beyond the Latin-1 that Xlib's look-up gives.
  const uint32_t text = xkb_keysym_to_utf32(uint32_t(keysym));
  window_.KeyDown(KeyPressMeaning(uint32_t(keysym), text, (event.xkey.state & ControlMask) != 0,
                                  (event.xkey.state & Mod1Mask) != 0));
}

void X11SaverEvents::FocusLost() {
  if (windows_.Grabbed()) {
    window_.FocusLost();
  } else {
    CallIfSet(Input.ExitRequest);
  }
}

}  // namespace x11
