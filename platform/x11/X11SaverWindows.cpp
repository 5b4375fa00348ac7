#include "platform/x11/X11SaverWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

namespace {

// Long enough for a window manager to finish with a key binding that started
// us, short enough not to hold up the saver when another program keeps them.
constexpr auto GrabPatience = std::chrono::milliseconds(500);
constexpr auto GrabRetry = std::chrono::milliseconds(50);

// A window manager that is still starting may drop a request to map a window
// (openbox does): the request is made again while it goes unanswered, and past
// that the window is shown without the manager.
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

// The monitors, the primary first; the whole screen where RandR names none.
std::vector<DisplayArea> Monitors(Display* display, bool monitorsKnown) {
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth);
  std::vector<DisplayArea> areas;
  int count = 0;
  XRRMonitorInfo* monitors = monitorsKnown ? XRRGetMonitors(display, root, True, &count) : nullptr;
  for (int i = 0; i < count; ++i) {
    const DisplayArea area{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
    areas.insert(monitors[i].primary ? areas.begin() : areas.end(), area);
  }
  if (monitors) XRRFreeMonitors(monitors);
  if (areas.empty()) areas.push_back({0, 0, int32_t(width), int32_t(height)});
  return areas;
}

// The monitor a point is on, else the first.
DisplayArea MonitorAt(const std::vector<DisplayArea>& areas, int32_t x, int32_t y) {
  const auto at = std::find_if(areas.begin(), areas.end(), [&](const DisplayArea& area) { return area.Holds(x, y); });
  return at != areas.end() ? *at : areas.front();
}

// A cursor of no pixels.
Cursor HiddenCursor(Display* display) {
  const char none = 0;
  const Pixmap empty = XCreateBitmapFromData(display, DefaultRootWindow(display), &none, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display, empty);
  return cursor;
}

}  // namespace

std::vector<DisplayArea> UncoveredAreas(const std::vector<DisplayArea>& areas) {
  // What of area lies outside cut: up to four rectangles, the bands above and
  // below it across area's width, and those beside it between them.
  const auto outside = [](const DisplayArea& area, const DisplayArea& cut) {
    const int32_t top = std::max(area.Y, cut.Y), bottom = std::min(area.Y + area.Height, cut.Y + cut.Height);
    const int32_t left = std::max(area.X, cut.X), right = std::min(area.X + area.Width, cut.X + cut.Width);
    if (top >= bottom || left >= right) return std::vector<DisplayArea>{area};
    std::vector<DisplayArea> parts;
    const auto add = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
      if (w > 0 && h > 0) parts.push_back({x, y, w, h});
    };
    add(area.X, area.Y, area.Width, top - area.Y);
    add(area.X, bottom, area.Width, area.Y + area.Height - bottom);
    add(area.X, top, left - area.X, bottom - top);
    add(right, top, area.X + area.Width - right, bottom - top);
    return parts;
  };
  if (areas.empty()) return {};
  std::vector<DisplayArea> covered{areas.front()}, uncovered;
  for (size_t display = 1; display < areas.size(); ++display) {
    std::vector<DisplayArea> parts{areas[display]};
    for (const DisplayArea& cut : covered) {
      std::vector<DisplayArea> left;
      for (const DisplayArea& part : parts) {
        for (const DisplayArea& piece : outside(part, cut)) left.push_back(piece);
      }
      parts = std::move(left);
    }
    covered.insert(covered.end(), parts.begin(), parts.end());
    uncovered.insert(uncovered.end(), parts.begin(), parts.end());
  }
  return uncovered;
}

X11SaverWindows::X11SaverWindows(Display* display, const std::string& title)
    : display_(display),
      fullScreenState_(WindowManagerHasFullScreenState(display)),
      hiddenCursor_(HiddenCursor(display)),
      title_(title) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (XRRQueryExtension(display_, &eventBase, &errorBase) && XRRQueryVersion(display_, &major, &minor)) {
    screenChangeEvent_ = eventBase + RRScreenChangeNotify;
    monitorsKnown_ = major > 1 || (major == 1 && minor >= 5);
    XRRSelectInput(display_, DefaultRootWindow(display_), RRScreenChangeNotifyMask);
  }
  const std::vector<DisplayArea> areas = Monitors(display_, monitorsKnown_);
  windows_.push_back(Open(areas.front(), true));
  Map(Page());
  BlankOtherMonitors(areas, areas.front());
  TakeFocus();
  Grab();
}

X11SaverWindows::~X11SaverWindows() {
  if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
  if (pointer_) XUngrabPointer(display_, CurrentTime);
  for (WindowHandle window : windows_) XDestroyWindow(display_, Window(window));
  XFreeCursor(display_, hiddenCursor_);
  XSync(display_, False);
}

WindowHandle X11SaverWindows::Open(const DisplayArea& area, bool wholeMonitor) {
  const bool managed = fullScreenState_ && wholeMonitor;
  XSetWindowAttributes attributes{};
  // Black from the moment it shows, and again wherever it is exposed until
  // the next frame.
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  attributes.cursor = cursorShown_ ? None : hiddenCursor_;
  attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | FocusChangeMask |
                          VisibilityChangeMask | StructureNotifyMask;
  // A window manager without the full-screen state frames the window and
  // cuts it (twm), one with it would stretch a part of a monitor over the
  // whole: none is asked, and the windows are raised again when covered.
  attributes.override_redirect = managed ? False : True;
  const Window window =
      XCreateWindow(display_, DefaultRootWindow(display_), area.X, area.Y, unsigned(std::max(area.Width, 1)),
                    unsigned(std::max(area.Height, 1)), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWCursor | CWEventMask | CWOverrideRedirect, &attributes);
  DescribeTopLevel(display_, WindowHandle(window), title_, {});
  // Where it is asked for: a window manager otherwise places a new window as
  // it likes (openbox: on the monitor of the page's window, over the page).
  XSizeHints place{};
  place.flags = USPosition | USSize;
  place.x = area.X;
  place.y = area.Y;
  place.width = std::max(area.Width, 1);
  place.height = std::max(area.Height, 1);
  XSetWMNormalHints(display_, window, &place);
  // A window manager pings its windows to tell a program that hangs.
  Atom protocols[] = {XInternAtom(display_, "WM_DELETE_WINDOW", False), XInternAtom(display_, "_NET_WM_PING", False)};
  XSetWMProtocols(display_, window, protocols, 2);
  if (managed) {
    // On every desktop and above the rest, from the moment it is managed: a
    // desktop switch would hide a window of one desktop, and its grabs with it.
    Atom states[] = {XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False),
                     XInternAtom(display_, "_NET_WM_STATE_ABOVE", False),
                     XInternAtom(display_, "_NET_WM_STATE_STICKY", False)};
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
    const long allDesktops = 0xFFFFFFFF;
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
  } else {
    raised_.push_back(WindowHandle(window));
  }
  // A compositor shows a full-screen window as it is, without a copy of its own.
  const long bypass = 1;
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&bypass), 1);
  return WindowHandle(window);
}

void X11SaverWindows::Map(WindowHandle handle) {
  const Window window = Window(handle);
  bool mapped = false;
  for (int request = 0; request < MapRequests && !mapped; ++request) {
    XMapRaised(display_, window);
    mapped = MappedWithin(display_, window, MapPatience);
  }
  if (!mapped) {
    XSetWindowAttributes direct{};
    direct.override_redirect = True;
    XChangeWindowAttributes(display_, window, CWOverrideRedirect, &direct);
    XMapRaised(display_, window);
    XFlush(display_);
    if (std::find(raised_.begin(), raised_.end(), handle) == raised_.end()) raised_.push_back(handle);
  }
}

void X11SaverWindows::TakeFocus() {
  // Without a window manager nobody else gives it; with one, it may not have
  // yet. A window that is not shown cannot take it: that error is no failure.
  // Should the window go, the focus goes nowhere until KeyboardFocus gives it back.
  const X11ErrorTrap trap(display_);
  XSetInputFocus(display_, Window(Page()), RevertToNone, CurrentTime);
}

void X11SaverWindows::Grab() {
  const Window page = Window(Page());
  const auto deadline = std::chrono::steady_clock::now() + GrabPatience;
  for (;;) {
    // Owner events: input over another of the saver's windows goes to that window.
    if (!keyboard_) {
      keyboard_ = XGrabKeyboard(display_, page, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    }
    if (!pointer_) {
      pointer_ = XGrabPointer(display_, page, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    if (Grabbed() || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(GrabRetry);
  }
}

bool X11SaverWindows::Owns(WindowHandle window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

bool X11SaverWindows::Viewable() const {
  // Gone is not shown either.
  XWindowAttributes attributes;
  X11ErrorTrap trap(display_);
  return XGetWindowAttributes(display_, Window(Page()), &attributes) && !trap.Failed() &&
         attributes.map_state == IsViewable;
}

void X11SaverWindows::ShowCursor(bool shown) {
  cursorShown_ = shown;
  for (WindowHandle window : windows_) XDefineCursor(display_, Window(window), shown ? None : hiddenCursor_);
  XFlush(display_);
}

bool X11SaverWindows::TakeEvent(XEvent& event) {
  if (event.type == screenChangeEvent_) {
    XRRUpdateConfiguration(&event);
    FollowScreen();
    return true;
  }
  if (event.type != VisibilityNotify || !Owns(WindowHandle(event.xvisibility.window))) return false;
  const bool raised =
      std::find(raised_.begin(), raised_.end(), WindowHandle(event.xvisibility.window)) != raised_.end();
  if (raised && event.xvisibility.state != VisibilityUnobscured) {
    XRaiseWindow(display_, event.xvisibility.window);
    XFlush(display_);
  }
  return true;
}

std::optional<bool> X11SaverWindows::FocusMoved() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  const bool focused = Owns(WindowHandle(focus));
  if (focused == focused_) return std::nullopt;
  focused_ = focused;
  return focused;
}

void X11SaverWindows::FollowScreen() {
  const Window page = Window(Page());
  XWindowAttributes now;
  // On the screen, also where a window manager has framed the window.
  int x = 0, y = 0;
  Window child = None;
  {
    // Should the window go (another program may destroy it), the saver ends on that.
    X11ErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, page, &now) ||
        !XTranslateCoordinates(display_, page, DefaultRootWindow(display_), 0, 0, &x, &y, &child) || trap.Failed()) {
      return;
    }
  }
  const DisplayArea was{x, y, now.width, now.height};
  const std::vector<DisplayArea> areas = Monitors(display_, monitorsKnown_);
  const DisplayArea area = MonitorAt(areas, x + now.width / 2, y + now.height / 2);
  BlankOtherMonitors(areas, area);
  // A window manager fits the windows it keeps full screen to their monitor itself.
  if (fullScreenState_ || area == was || area.Width <= 0 || area.Height <= 0) return;
  XMoveResizeWindow(display_, page, area.X, area.Y, unsigned(area.Width), unsigned(area.Height));
  XFlush(display_);
}

void X11SaverWindows::BlankOtherMonitors(const std::vector<DisplayArea>& monitors, const DisplayArea& page) {
  std::vector<DisplayArea> areas{page};
  std::copy_if(monitors.begin(), monitors.end(), std::back_inserter(areas),
               [&](const DisplayArea& area) { return area != page; });
  std::vector<DisplayArea> blanked = UncoveredAreas(areas);
  if (blanked == blanked_) return;
  // Made anew rather than moved: a window manager keeps a full-screen window
  // on the monitor it was given, and moves one whose monitor went onto
  // another, which may be the page's.
  for (size_t black = 1; black < windows_.size(); ++black) {
    XDestroyWindow(display_, Window(windows_[black]));
    std::erase(raised_, windows_[black]);
  }
  windows_.resize(1);
  for (const DisplayArea& area : blanked) {
    windows_.push_back(Open(area, std::find(monitors.begin(), monitors.end(), area) != monitors.end()));
  }
  for (size_t black = 1; black < windows_.size(); ++black) Map(windows_[black]);
  blanked_ = std::move(blanked);
  XFlush(display_);
}

}  // namespace x11
