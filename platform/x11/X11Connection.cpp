#include "platform/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

namespace {
// A 32-bit window property of the root window, such as _NET_ACTIVE_WINDOW.
Window RootWindowProperty(Display* display, const char* name) {
  const std::vector<unsigned long> values = RootWindowList(display, name, XA_WINDOW);
  return values.size() == 1 ? Window(values.front()) : None;
}

// Xlib's own handler ends the program with exit(), whose destructors would
// wait for a thread that waits in turn for the call this end interrupted:
// without its display nothing is left to tidy, so the program ends at once.
// OpenGL's thread loses its own connection at the same moment: the first to
// find it lost tells it and ends the program, the other waits for that end.
int EndWithTheDisplay(::Display* display) {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set()) {
    for (;;) pause();
  }
  std::fprintf(stderr, "korvane: the connection to the X server %s was lost\n", DisplayString(display));
  std::fflush(stdout);
  _exit(1);
}
}  // namespace

void SelectMoreInput(Display* display, Window window, long mask) {
  XWindowAttributes attributes;
  const long selected = XGetWindowAttributes(display, window, &attributes) ? attributes.your_event_mask : 0;
  XSelectInput(display, window, selected | mask);
}

bool WaitForInput(Display* display, std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  if (left <= 0) return false;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  poll(&connection, 1, int(left));
  return true;
}

std::vector<unsigned long> WindowList(Display* display, unsigned long window, const char* name, unsigned long type) {
  std::vector<unsigned long> values;
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, Window(window), property, 0, 1024, False, Atom(type), &actualType, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    if (actualType == Atom(type) && format == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    XFree(data);
  }
  return values;
}

std::vector<unsigned long> RootWindowList(Display* display, const char* name, unsigned long type) {
  return WindowList(display, DefaultRootWindow(display), name, type);
}

std::unique_ptr<X11Connection> X11Connection::Open(const char* name) {
  // Before any other call: OpenGL's thread uses Xlib beside the main one.
  // libX11 1.8 and later do it themselves; earlier ones need it here.
  XInitThreads();
  XSetIOErrorHandler(EndWithTheDisplay);
  ::Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() { XCloseDisplay(display_); }

WindowHandle X11Connection::ActiveWindow() {
  X11ErrorTrap trap(display_);
  Window active = RootWindowProperty(display_, "_NET_ACTIVE_WINDOW");
  if (active == None) {
    int revert = 0;
    XGetInputFocus(display_, &active, &revert);
    if (active == PointerRoot || active == DefaultRootWindow(display_)) active = None;
  }
  if (trap.Failed()) return 0;
  return WindowHandle(active);
}

bool X11Connection::Exists(WindowHandle window) {
  if (window == 0) return false;
  X11ErrorTrap trap(display_);
  XWindowAttributes attributes;
  const bool found = XGetWindowAttributes(display_, Window(window), &attributes) != 0;
  return !trap.Failed() && found;
}

bool X11Connection::WindowManagerRuns() { return RootWindowProperty(display_, "_NET_SUPPORTING_WM_CHECK") != None; }

bool X11Connection::Activate(WindowHandle window) {
  if (!Exists(window)) return false;
  X11ErrorTrap trap(display_);
  const Window root = DefaultRootWindow(display_);
  if (WindowManagerRuns()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // asked for by a pager-like tool: the window manager obeys
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, Window(window), &attributes);
    XRaiseWindow(display_, Window(window));
    if (attributes.map_state == IsViewable) XSetInputFocus(display_, Window(window), RevertToParent, CurrentTime);
  }
  return !trap.Failed();
}

WindowHandle X11Connection::Root() { return WindowHandle(DefaultRootWindow(display_)); }

void NameProcess(Display* display, WindowHandle window) {
  // XSetWMProperties names the machine as it names nothing else it is not given.
  XSetWMProperties(display, Window(window), nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  const long pid = getpid();
  XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

void DescribeTopLevel(Display* display, WindowHandle handle, const std::string& title,
                      const std::vector<uint32_t>& icon) {
  const Window window = Window(handle);
  // The name and the class, as window managers and pagers read them.
  XTextProperty name{};
  char* titleText = const_cast<char*>(title.c_str());
  XStringListToTextProperty(&titleText, 1, &name);
  XClassHint hint{const_cast<char*>("korvane"), const_cast<char*>("Korvane")};
  // It takes the keyboard's focus when the window manager gives it.
  XWMHints focus{};
  focus.flags = InputHint;
  focus.input = True;
  XSetWMProperties(display, window, &name, &name, nullptr, 0, nullptr, &focus, &hint);
  XFree(name.value);
  NameProcess(display, handle);
  if (!icon.empty()) {
    // Xlib takes 32-bit items in longs.
    const std::vector<long> items(icon.begin(), icon.end());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
  }
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
}

WindowHandle X11Connection::CreateTopLevel(int32_t width, int32_t height, const char* title,
                                           const std::vector<uint32_t>& icon) {
  const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width),
                                            unsigned(height), 0, 0, BlackPixel(display_, DefaultScreen(display_)));
  DescribeTopLevel(display_, WindowHandle(window), title, icon);
  XMapWindow(display_, window);
  XFlush(display_);
  return WindowHandle(window);
}

void X11Connection::Destroy(WindowHandle window) {
  X11ErrorTrap trap(display_);
  XDestroyWindow(display_, Window(window));
}

void X11Connection::Bell() {
  XBell(display_, 0);
  XFlush(display_);
}

}  // namespace x11
