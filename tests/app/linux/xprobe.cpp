// xprobe: the integration tests' eyes and hands on an X display.
//   xprobe host W H         a top-level window of W x H; prints its id, lives until killed
//   xprobe lit X Y W H      how many pixels of that screen area are not black
//   xprobe uneven X Y W H N how many of the area's N x N squares (from X, Y on)
//                           hold more than one colour
//   xprobe row WINDOW Y     one row of a window as runs of colours: "000000*3 ff0000*149"
//   xprobe hash WINDOW      a hash of all the window's pixels, to tell whether its picture changed
//   xprobe size WINDOW      the window's width and height
//   xprobe owner WINDOW     the window it is transient for, 0 for none
//   xprobe parent WINDOW    the window's parent
//   xprobe place WINDOW     the window's place on the screen and size: "X Y W H"
//   xprobe moves N MS       moves the pointer N times by a pixel, evenly over MS ms;
//                           prints how many ms passed from the first to the last
//   xprobe bell             rings the bell
//   xprobe bells            prints "ready", then a line for every bell rung; lives until killed
//   xprobe blank-after S    the server's own screen saver starts after S idle seconds
//   xprobe blanked          1 while the server's screen saver is on, else 0
//   xprobe focus            the keyboard's focus: a window id, "pointer-root" or "none"
//   xprobe close WINDOW     asks the window to close, as a window manager's close button does
//   xprobe destroy WINDOW   destroys the window, which another program made
//   xprobe fade WINDOW      follows the window's brightness until it is gone: prints the first
//                           sample at once, then "FIRST MIN DIMMED LAST", DIMMED the samples between
//                           a tenth and nine tenths of FIRST, LAST the last one before it went
//   xprobe brightness WINDOW  the sum of all colour channels of the window's pixels (every other
//                           pixel of every other row)
//   xprobe keys             a window that takes the focus: prints its id, "focused" once it has
//                           it, then the name of every key pressed in it; lives until killed
//   xprobe grab             holds the keyboard: prints "grabbed", lives until killed
//   xprobe keyboard         "free" when the keyboard can be grabbed (and lets go at once), else "held"
//   xprobe remap WINDOW     unmaps the window and maps it again at once, as a locker taking the grabs does
//   xprobe hide-frame WINDOW  unmaps the window's parent (a window manager's frame), leaving the window mapped
//   xprobe dip WINDOW       prints the window's brightness, "dark" once it has gone below a tenth of
//                           that, then "lit" once it is back above half; fails when the window goes
//   xprobe top              the topmost shown window on the root window
//   xprobe wm               "ewmh" while a window manager names itself on the root window, "other"
//                           while another redirects the root window's children (twm), else "none"
//   xprobe cursor           the number of pixels the pointer's cursor shows, where it is now
//   xprobe ping WINDOW N S  sends the window's program N window-manager pings, one after the other,
//                           each answered as the program reads its events; fails when one is not
//                           answered within S seconds
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stop = 0;

int Usage() {
  std::fputs(
      "usage: xprobe host W H | lit X Y W H | uneven X Y W H N | row WINDOW Y | hash WINDOW | size WINDOW |\n"
      "              owner WINDOW | parent WINDOW | place WINDOW | moves N MS | bell | bells | blank-after S |\n"
      "              blanked | close WINDOW | destroy WINDOW | fade WINDOW | brightness WINDOW | keys | grab |\n"
      "              top | wm | cursor | ping WINDOW N S | keyboard | remap WINDOW |\n"
      "              hide-frame WINDOW | dip WINDOW\n",
      stderr);
  return 2;
}

// Set while a call may name a window that has gone.
bool tolerateErrors = false;
bool errorSeen = false;

// The screen's own pixels, read as 0xRRGGBB whatever its depth.
const Visual* screenVisual = nullptr;

unsigned long Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;  // not true colour
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long largest = mask >> shift;
  return (((pixel & mask) >> shift) * 255 + largest / 2) / largest;
}

unsigned long Rgb(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  return Channel(pixel, screenVisual->red_mask) << 16 | Channel(pixel, screenVisual->green_mask) << 8 |
         Channel(pixel, screenVisual->blue_mask);
}

// A white top-level window of ours, mapped; its id printed once it is.
Window MappedWindow(Display* display, int width, int height, const char* name, long events) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                                            unsigned(height), 0, 0, WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, name);
  XSelectInput(display, window, events | StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  return window;
}

int Host(Display* display, int width, int height) {
  const Window window = MappedWindow(display, width, height, "xprobe host", ExposureMask);
  XEvent event;
  std::signal(SIGTERM, [](int) { stop = 1; });
  // Destroying the window on request is what closing the host means.
  while (!stop) {
    while (XPending(display)) XNextEvent(display, &event);
    usleep(10000);
  }
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

// A window that takes the focus for itself, as a terminal started meanwhile
// does, and tells every key it gets.
int Keys(Display* display) {
  const Window window = MappedWindow(display, 300, 200, "xprobe keys", KeyPressMask | FocusChangeMask);
  XEvent event;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == FocusIn && (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed)) {
      std::puts("focused");
    } else if (event.type == KeyPress) {
      const char* name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
      std::puts(name ? name : "?");
    }
    std::fflush(stdout);
  }
}

int Grab(Display* display) {
  if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
      GrabSuccess)
    return 1;
  XSync(display, False);
  std::puts("grabbed");
  std::fflush(stdout);
  for (;;) pause();
}

int Keyboard(Display* display) {
  const bool free = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
  if (free) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  std::puts(free ? "free" : "held");
  return 0;
}

// In one go, as xsecurelock's forced grab does to every window that may hold one.
int Remap(Display* display, Window window) {
  tolerateErrors = true;
  XUnmapWindow(display, window);
  XMapWindow(display, window);
  XSync(display, False);
  tolerateErrors = false;
  return errorSeen ? 1 : 0;
}

int Top(Display* display) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 1;
  Window top = None;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
      top = children[i];
  }
  if (children) XFree(children);
  std::printf("%lu\n", top);
  return 0;
}

int WindowManager(Display* display) {
  const Window root = DefaultRootWindow(display);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Window checkWindow = None;
  if (XGetWindowProperty(display, root, check, 0, 1, False, AnyPropertyType, &type, &format, &count, &remaining,
                         &data) == Success &&
      data) {
    if (count == 1 && format == 32) checkWindow = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  // The window manager's own window, not one that a window manager gone since left named.
  XWindowAttributes attributes;
  tolerateErrors = true;
  errorSeen = false;
  const bool checkWindowThere = checkWindow != None && XGetWindowAttributes(display, checkWindow, &attributes);
  XSync(display, False);
  tolerateErrors = false;
  if (checkWindowThere && !errorSeen) {
    std::puts("ewmh");
    return 0;
  }
  // Only one client may redirect the root window's children: the window manager.
  XWindowAttributes rootAttributes;
  XGetWindowAttributes(display, root, &rootAttributes);
  std::puts(rootAttributes.all_event_masks & SubstructureRedirectMask ? "other" : "none");
  return 0;
}

int Lit(Display* display, int x, int y, int width, int height) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return 1;
  long lit = 0;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) lit += Rgb(image, i, j) != 0;
  XDestroyImage(image);
  std::printf("%ld\n", lit);
  return 0;
}

// A page shown at N times its size is made of N x N squares of one colour each.
int Uneven(Display* display, int x, int y, int width, int height, int n) {
  if (n < 1) return 2;
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return 1;
  long uneven = 0;
  for (int j = 0; j + n <= height; j += n) {
    for (int i = 0; i + n <= width; i += n) {
      const unsigned long colour = Rgb(image, i, j);
      bool even = true;
      for (int b = 0; b < n && even; ++b)
        for (int a = 0; a < n && even; ++a) even = Rgb(image, i + a, j + b) == colour;
      uneven += !even;
    }
  }
  XDestroyImage(image);
  std::printf("%ld\n", uneven);
  return 0;
}

int Row(Display* display, Window window, int y) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage* image = XGetImage(display, window, 0, y, unsigned(attributes.width), 1, AllPlanes, ZPixmap);
  if (!image) return 1;
  std::string runs;
  for (int x = 0; x < attributes.width;) {
    const unsigned long colour = Rgb(image, x, 0);
    int length = 0;
    while (x < attributes.width && Rgb(image, x, 0) == colour) ++x, ++length;
    char run[32];
    std::snprintf(run, sizeof run, "%s%06lx*%d", runs.empty() ? "" : " ", colour, length);
    runs += run;
  }
  XDestroyImage(image);
  std::printf("%s\n", runs.c_str());
  return 0;
}

int Hash(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage* image =
      XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 1;
  unsigned long long hash = 14695981039346656037ull;
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) hash = (hash ^ Rgb(image, x, y)) * 1099511628211ull;
  XDestroyImage(image);
  std::printf("%016llx\n", hash);
  return 0;
}

int Size(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  std::printf("%d %d\n", attributes.width, attributes.height);
  return 0;
}

int Owner(Display* display, Window window) {
  Window owner = None;
  XGetTransientForHint(display, window, &owner);
  std::printf("%lu\n", owner);
  return 0;
}

int Parent(Display* display, Window window) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 1;
  if (children) XFree(children);
  std::printf("%lu\n", parent);
  return 0;
}

int Place(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
  return 0;
}

// Warps, as a quick hand would move: each a motion event of its own.
int Moves(Display* display, int count, int milliseconds) {
  using Clock = std::chrono::steady_clock;
  Window root = DefaultRootWindow(display), child;
  int x = 0, y = 0, wx, wy;
  unsigned mask;
  XQueryPointer(display, root, &root, &child, &x, &y, &wx, &wy, &mask);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (count > 1)
      std::this_thread::sleep_until(start + std::chrono::microseconds(1000ll * milliseconds * i / (count - 1)));
    XWarpPointer(display, None, root, 0, 0, 0, 0, x + (i % 2 == 0 ? 1 : 0), y);
    XFlush(display);
  }
  // From the first move sent to the last.
  const auto took = Clock::now() - start;
  XSync(display, False);
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  return 0;
}

int Bells(Display* display) {
  int opcode, event, error, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return 1;
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XEvent next;
    XNextEvent(display, &next);
    if (next.type == event && reinterpret_cast<XkbAnyEvent&>(next).xkb_type == XkbBellNotify) {
      std::puts("bell");
      std::fflush(stdout);
    }
  }
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

int Focus(Display* display) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == PointerRoot)
    std::puts("pointer-root");
  else if (focus == None)
    std::puts("none");
  else
    std::printf("%lu\n", focus);
  return 0;
}

int CursorPixels(Display* display) {
  int event = 0, error = 0;
  if (!XFixesQueryExtension(display, &event, &error)) return 1;
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (!cursor) return 1;
  long shown = 0;
  for (long i = 0; i < long(cursor->width) * long(cursor->height); ++i) shown += (cursor->pixels[i] >> 24) != 0;
  XFree(cursor);
  std::printf("%ld\n", shown);
  return 0;
}

int Blanked(Display* display) {
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) return 1;
  std::printf("%d\n", info->state == ScreenSaverOn ? 1 : 0);
  XFree(info);
  return 0;
}

// The sum of every colour channel of the window's pixels; -1 once it is gone.
long long Brightness(Display* display, Window window) {
  tolerateErrors = true;
  errorSeen = false;
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
    image =
        XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  }
  XSync(display, False);
  tolerateErrors = false;
  if (!image || errorSeen) {
    if (image) XDestroyImage(image);
    return -1;
  }
  long long sum = 0;
  for (int y = 0; y < attributes.height; y += 2)
    for (int x = 0; x < attributes.width; x += 2) {
      const unsigned long rgb = Rgb(image, x, y);
      sum += long(rgb >> 16) + long((rgb >> 8) & 0xFF) + long(rgb & 0xFF);
    }
  XDestroyImage(image);
  return sum;
}

int Fade(Display* display, Window window) {
  const long long first = Brightness(display, window);
  if (first <= 0) return 1;
  std::printf("%lld\n", first);
  std::fflush(stdout);
  long long least = first, last = first;
  int dimmed = 0;
  for (long long now; (now = Brightness(display, window)) >= 0; last = now) {
    least = std::min(least, now);
    dimmed += now * 10 > first && now * 10 < first * 9;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("%lld %lld %d %lld\n", first, least, dimmed, last);
  return 0;
}

// As a window manager may hide a window: its frame unmapped, the window itself not.
int HideFrame(Display* display, Window window) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 1;
  if (children) XFree(children);
  if (parent == root) return 1;
  XUnmapWindow(display, parent);
  XSync(display, False);
  return 0;
}

// A scene that starts again: its fade-in from black, seen from a look at it running.
int Dip(Display* display, Window window) {
  const long long first = Brightness(display, window);
  if (first <= 0) return 1;
  std::printf("%lld\n", first);
  std::fflush(stdout);
  for (long long now; (now = Brightness(display, window)) * 10 >= first;) {
    if (now < 0) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::puts("dark");
  std::fflush(stdout);
  for (long long now; (now = Brightness(display, window)) * 2 <= first;) {
    if (now < 0) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::puts("lit");
  return 0;
}

// A window manager's ping: the program answers it to the root window when its
// event loop reads it, after every event that came before.
int Ping(Display* display, Window window, int count, int seconds) {
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  for (long serial = 1; serial <= count; ++serial) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = serial;
    event.xclient.data.l[2] = long(window);
    tolerateErrors = true;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    tolerateErrors = false;
    if (errorSeen) return 1;
    for (bool answered = false; !answered;) {
      while (!answered && XPending(display)) {
        XEvent next;
        XNextEvent(display, &next);
        answered = next.type == ClientMessage && next.xclient.message_type == protocols &&
                   next.xclient.data.l[0] == long(ping) && next.xclient.data.l[1] == serial &&
                   Window(next.xclient.data.l[2]) == window;
      }
      if (answered) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return 1;
      // A window that has gone answers nothing any more.
      XWindowAttributes attributes;
      tolerateErrors = true;
      const bool there = XGetWindowAttributes(display, window, &attributes) && !errorSeen;
      tolerateErrors = false;
      if (!there) return 1;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, int(std::min<long long>(left, 100)));
    }
  }
  return 0;
}

int Run(Display* display, int argc, char** argv) {
  const std::string command = argv[1];
  const auto number = [&](int i) { return std::strtol(argv[i], nullptr, 0); };
  if (command == "host" && argc == 4) return Host(display, int(number(2)), int(number(3)));
  if (command == "lit" && argc == 6)
    return Lit(display, int(number(2)), int(number(3)), int(number(4)), int(number(5)));
  if (command == "uneven" && argc == 7) {
    return Uneven(display, int(number(2)), int(number(3)), int(number(4)), int(number(5)), int(number(6)));
  }
  if (command == "row" && argc == 4) return Row(display, Window(number(2)), int(number(3)));
  if (command == "hash" && argc == 3) return Hash(display, Window(number(2)));
  if (command == "size" && argc == 3) return Size(display, Window(number(2)));
  if (command == "owner" && argc == 3) return Owner(display, Window(number(2)));
  if (command == "parent" && argc == 3) return Parent(display, Window(number(2)));
  if (command == "place" && argc == 3) return Place(display, Window(number(2)));
  if (command == "moves" && argc == 4) return Moves(display, int(number(2)), int(number(3)));
  if (command == "bell" && argc == 2) {
    XBell(display, 0);
    XSync(display, False);
    return 0;
  }
  if (command == "bells" && argc == 2) return Bells(display);
  if (command == "blank-after" && argc == 3) {
    XSetScreenSaver(display, int(number(2)), 0, DefaultBlanking, DefaultExposures);
    XSync(display, False);
    return 0;
  }
  if (command == "blanked" && argc == 2) return Blanked(display);
  if (command == "focus" && argc == 2) return Focus(display);
  if (command == "close" && argc == 3) return Close(display, Window(number(2)));
  if (command == "destroy" && argc == 3) {
    XDestroyWindow(display, Window(number(2)));
    XSync(display, False);
    return 0;
  }
  if (command == "fade" && argc == 3) return Fade(display, Window(number(2)));
  if (command == "brightness" && argc == 3) {
    const long long brightness = Brightness(display, Window(number(2)));
    if (brightness < 0) return 1;
    std::printf("%lld\n", brightness);
    return 0;
  }
  if (command == "keys" && argc == 2) return Keys(display);
  if (command == "grab" && argc == 2) return Grab(display);
  if (command == "keyboard" && argc == 2) return Keyboard(display);
  if (command == "remap" && argc == 3) return Remap(display, Window(number(2)));
  if (command == "hide-frame" && argc == 3) return HideFrame(display, Window(number(2)));
  if (command == "dip" && argc == 3) return Dip(display, Window(number(2)));
  if (command == "top" && argc == 2) return Top(display);
  if (command == "wm" && argc == 2) return WindowManager(display);
  if (command == "cursor" && argc == 2) return CursorPixels(display);
  if (command == "ping" && argc == 5) return Ping(display, Window(number(2)), int(number(3)), int(number(4)));
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("xprobe: no display\n", stderr);
    return 1;
  }
  screenVisual = DefaultVisual(display, DefaultScreen(display));
  XSetErrorHandler([](Display*, XErrorEvent*) -> int {
    if (!tolerateErrors) std::exit(1);
    errorSeen = true;
    return 0;
  });
  // Closed, so that a leak check of the tests sees only what was really lost.
  const int status = Run(display, argc, argv);
  XCloseDisplay(display);
  return status;
}
