// xprobe: the integration tests' eyes and hands on an X display.
//   xprobe host W H         a top-level window of W x H; prints its id, lives until killed
//   xprobe lit X Y W H      how many pixels of that screen area are not black
//   xprobe uneven X Y W H N how many of the area's N x N squares (from X, Y on)
//                           hold more than one colour
//   xprobe row WINDOW Y     one row of a window as runs of colours: "000000*3 ff0000*149"
//   xprobe size WINDOW      the window's width and height
//   xprobe owner WINDOW     the window it is transient for, 0 for none
//   xprobe parent WINDOW    the window's parent
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stop = 0;

int Usage() {
  std::fputs("usage: xprobe host W H | lit X Y W H | uneven X Y W H N | row WINDOW Y | size WINDOW | owner WINDOW | parent WINDOW\n", stderr);
  return 2;
}

unsigned long Rgb(XImage* image, int x, int y) { return XGetPixel(image, x, y) & 0xFFFFFFul; }

int Host(Display* display, int width, int height) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                                            unsigned(height), 0, 0, WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, "xprobe host");
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  std::printf("%lu\n", window);
  std::fflush(stdout);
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

int Lit(Display* display, int x, int y, int width, int height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes,
                            ZPixmap);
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
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes,
                            ZPixmap);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("xprobe: no display\n", stderr);
    return 1;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) -> int { std::exit(1); });
  const std::string command = argv[1];
  const auto number = [&](int i) { return std::strtol(argv[i], nullptr, 0); };
  if (command == "host" && argc == 4) return Host(display, int(number(2)), int(number(3)));
  if (command == "lit" && argc == 6) return Lit(display, int(number(2)), int(number(3)), int(number(4)), int(number(5)));
  if (command == "uneven" && argc == 7) {
    return Uneven(display, int(number(2)), int(number(3)), int(number(4)), int(number(5)), int(number(6)));
  }
  if (command == "row" && argc == 4) return Row(display, Window(number(2)), int(number(3)));
  if (command == "size" && argc == 3) return Size(display, Window(number(2)));
  if (command == "owner" && argc == 3) return Owner(display, Window(number(2)));
  if (command == "parent" && argc == 3) return Parent(display, Window(number(2)));
  return Usage();
}
