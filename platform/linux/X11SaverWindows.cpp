#include "platform/linux/X11SaverWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11ErrorTrap.h"

namespace desktop {

namespace {

// Long enough for a window manager to finish with a key binding that started
// us, short enough not to hold up the saver when another program keeps them.
constexpr auto GrabPatience = std::chrono::milliseconds(500);
constexpr auto GrabRetry = std::chrono::milliseconds(50);

// A window manager that is still starting may drop a request to map a window
// (openbox does), and SDL waits for the window's MapNotify with no end: the
// request is made again while it goes unanswered, and past that the window is
// shown without the manager.
constexpr auto MapPatience = std::chrono::milliseconds(250);
constexpr int MapRequests = 8;

// Until the window's MapNotify, at most for the patience.
bool MappedWithin(Display* display, Window window, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  XFlush(display);
  for (;;) {
    XEvent mapped;
    if (XCheckTypedWindowEvent(display, window, MapNotify, &mapped)) return true;
    if (!WaitForInput(display, deadline)) return false;
  }
}

// Whether a window manager runs that keeps a window full screen by its state.
bool WindowManagerHasFullScreenState(Display* display) {
  const auto check = RootWindowList(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // Its window, not one that a window manager gone since left named.
  XWindowAttributes attributes;
  X11ErrorTrap trap(display);
  if (check.size() != 1 || !XGetWindowAttributes(display, Window(check.front()), &attributes) || trap.Failed()) {
    return false;
  }
  const auto supported = RootWindowList(display, "_NET_SUPPORTED", XA_ATOM);
  return std::find(supported.begin(), supported.end(), XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)) !=
         supported.end();
}

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  friend bool operator==(const Area&, const Area&) = default;
};

// The monitor a point is on, else the primary, else the first; the whole
// screen where RandR names none.
Area MonitorAt(Display* display, bool monitorsKnown, int px, int py) {
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth);
  Area area{0, 0, int(width), int(height)};
  if (!monitorsKnown) return area;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
  const auto areaOf = [&](int i) { return Area{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height}; };
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    if (areaOf(i).Holds(px, py)) chosen = i;
  }
  for (int i = 0; i < count && chosen < 0; ++i) {
    if (monitors[i].primary) chosen = i;
  }
  if (chosen < 0 && count > 0) chosen = 0;
  if (chosen >= 0) area = areaOf(chosen);
  if (monitors) XRRFreeMonitors(monitors);
  return area;
}

}  // namespace

X11SaverWindows::X11SaverWindows(Display* sdl, Display* ours)
    : sdl_(sdl), ours_(ours), fullScreenState_(WindowManagerHasFullScreenState(ours)) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (XRRQueryExtension(ours_, &eventBase, &errorBase) && XRRQueryVersion(ours_, &major, &minor)) {
    screenChangeEvent_ = eventBase + RRScreenChangeNotify;
    monitorsKnown_ = major > 1 || (major == 1 && minor >= 5);
    XRRSelectInput(ours_, DefaultRootWindow(ours_), RRScreenChangeNotifyMask);
  }
}

X11SaverWindows::~X11SaverWindows() {
  if (keyboard_) XUngrabKeyboard(sdl_, CurrentTime);
  if (pointer_) XUngrabPointer(sdl_, CurrentTime);
  XSync(sdl_, False);
}

void X11SaverWindows::Adopt(WindowHandle handle) {
  const Window window = Window(handle);
  if (fullScreenState_) {
    // Set before the window is mapped: SDL's way of asking for it waits a
    // tenth of a second for the window's size to change, which never happens
    // to a window made at the monitor's size.
    Atom states[] = {XInternAtom(ours_, "_NET_WM_STATE_FULLSCREEN", False),
                     XInternAtom(ours_, "_NET_WM_STATE_ABOVE", False)};
    XChangeProperty(ours_, window, XInternAtom(ours_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);
    // SDL bounds a window of fixed size to the size it was made at, and a
    // window manager (openbox) keeps a full-screen window within those
    // bounds: after a change of mode it could not fit the new monitor.
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(ours_, window, &hints, &supplied)) {
      hints.flags &= ~(PMinSize | PMaxSize);
      XSetWMNormalHints(ours_, window, &hints);
    }
  } else {
    // A window manager without that state frames the window and cuts it
    // (twm): none is asked, and Follow raises the window again when covered.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(ours_, window, CWOverrideRedirect, &attributes);
  }
  SelectMoreInput(ours_, window, FocusChangeMask | VisibilityChangeMask);
  XSync(ours_, False);
  XWindowAttributes sdlSide;
  if (XGetWindowAttributes(sdl_, window, &sdlSide)) {
    XSelectInput(sdl_, window, sdlSide.your_event_mask & ~(FocusChangeMask | EnterWindowMask | LeaveWindowMask));
    XSync(sdl_, False);
  }
  windows_.push_back(handle);
}

void X11SaverWindows::Map(WindowHandle handle) {
  const Window window = Window(handle);
  XWindowAttributes attributes;
  const long selected = XGetWindowAttributes(ours_, window, &attributes) ? attributes.your_event_mask : 0;
  XSelectInput(ours_, window, selected | StructureNotifyMask);
  bool mapped = false;
  for (int request = 0; request < MapRequests && !mapped; ++request) {
    XMapRaised(ours_, window);
    mapped = MappedWithin(ours_, window, MapPatience);
  }
  if (!mapped) {
    XSetWindowAttributes direct{};
    direct.override_redirect = True;
    XChangeWindowAttributes(ours_, window, CWOverrideRedirect, &direct);
    XMapRaised(ours_, window);
  }
  XSelectInput(ours_, window, selected);
  XSync(ours_, False);
}

void X11SaverWindows::Grab() {
  if (windows_.empty()) return;
  const Window page = Window(windows_.front());
  const auto deadline = std::chrono::steady_clock::now() + GrabPatience;
  for (;;) {
    // Owner events: input over another of the saver's windows goes to that window.
    if (!keyboard_) {
      keyboard_ = XGrabKeyboard(sdl_, page, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    }
    if (!pointer_) {
      pointer_ = XGrabPointer(sdl_, page, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                              GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    if (Grabbed() || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(GrabRetry);
  }
}

std::optional<bool> X11SaverWindows::Follow() {
  struct Match {
    static Bool Ours(Display*, XEvent* event, XPointer self) {
      const auto& windows = *reinterpret_cast<X11SaverWindows*>(self);
      if (event->type == windows.screenChangeEvent_) return True;
      if (event->type != FocusIn && event->type != FocusOut && event->type != VisibilityNotify) return False;
      return std::find(windows.windows_.begin(), windows.windows_.end(), WindowHandle(event->xany.window)) !=
                     windows.windows_.end()
                 ? True
                 : False;
    }
  };
  bool focusMoved = false, screenChanged = false;
  XEvent event;
  while (XCheckIfEvent(ours_, &event, &Match::Ours, reinterpret_cast<XPointer>(this))) {
    if (event.type == screenChangeEvent_) {
      XRRUpdateConfiguration(&event);
      screenChanged = true;
    } else if (event.type == VisibilityNotify) {
      if (!fullScreenState_ && event.xvisibility.state != VisibilityUnobscured) {
        XRaiseWindow(ours_, event.xvisibility.window);
        XFlush(ours_);
      }
    } else if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab) {
      // A grab that starts or ends moves no focus.
      focusMoved = true;
    }
  }
  if (screenChanged) FollowScreen();
  if (!focusMoved) return std::nullopt;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(ours_, &focus, &revert);
  const bool focused = std::find(windows_.begin(), windows_.end(), WindowHandle(focus)) != windows_.end();
  if (focused == focused_) return std::nullopt;
  focused_ = focused;
  return focused;
}

void X11SaverWindows::FollowScreen() {
  // A window manager fits the windows it keeps full screen to their monitor itself.
  if (fullScreenState_ || windows_.empty()) return;
  const Window page = Window(windows_.front());
  XWindowAttributes now;
  if (!XGetWindowAttributes(ours_, page, &now)) return;
  const Area was{now.x, now.y, now.width, now.height};
  const Area area = MonitorAt(ours_, monitorsKnown_, now.x + now.width / 2, now.y + now.height / 2);
  if (area == was || area.width <= 0 || area.height <= 0) return;
  XMoveResizeWindow(ours_, page, area.x, area.y, unsigned(area.width), unsigned(area.height));
  XFlush(ours_);
}

}  // namespace desktop
