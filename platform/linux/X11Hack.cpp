#include "platform/linux/X11Hack.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

#include "platform/PageImage.h"
#include "platform/linux/QuitSignal.h"

namespace {

constexpr auto Blank = std::chrono::microseconds(1000000 / 60);
// A quit signal is seen within this time even when nothing else happens.
constexpr int64_t SignalCheckMs = 50;

}  // namespace

// ---- X11WindowPresenter -----------------------------------------------------

X11WindowPresenter::X11WindowPresenter(Display* display, WindowHandle window)
    : display_(display),
      window_(window),
      gc_(XCreateGC(display, Window(window), 0, nullptr)),
      blanks_(std::chrono::steady_clock::duration(Blank).count(),
              std::chrono::steady_clock::now().time_since_epoch().count()) {}

X11WindowPresenter::~X11WindowPresenter() { XFreeGC(display_, static_cast<GC>(gc_)); }

void X11WindowPresenter::Present(const PageView& page, const TPaletteEntries& palette) {
  if (QuitSignalled()) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, Window(window_), &attributes) || attributes.width <= 0 ||
      attributes.height <= 0) {
    return;
  }
  const int32_t width = attributes.width, height = attributes.height;
  pixels_.resize(size_t(width) * size_t(height));
  ScalePage(page, ExpandPalette(palette), FitPage(page.Width, page.Height, width, height), pixels_.data(), width,
            height, size_t(width) * 4);

  using Clock = std::chrono::steady_clock;
  const int64_t now = Clock::now().time_since_epoch().count();
  std::this_thread::sleep_until(Clock::time_point(Clock::duration(blanks_.NextBlank(now))));

  XImage* image = XCreateImage(display_, attributes.visual, unsigned(attributes.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels_.data()), unsigned(width), unsigned(height), 32,
                               width * 4);
  if (!image) return;
  XPutImage(display_, Window(window_), static_cast<GC>(gc_), image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  image->data = nullptr;  // the pixels stay ours
  XDestroyImage(image);
  XSync(display_, False);
}

// ---- HackEvents ---------------------------------------------------------------

HackEvents::HackEvents(Display* display, WindowHandle window)
    : display_(display), window_(window), deleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)) {
  // Other programs may listen to this window as well; structure events reach all.
  XSelectInput(display_, Window(window_), StructureNotifyMask);
}

void HackEvents::Poll() {
  bool destroyed = false;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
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
