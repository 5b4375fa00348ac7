/*
 * Runs the scene in a window that belongs to another program. ParseHackOptions splits the
 * arguments about window and speed from the rest, and SpeedOverride sits in front of the registry
 * so that a speed given for one run is read as if it were stored. X11WindowPresenter scales each
 * page to the window's present size and sleeps until the frame is due. HackEvents empties the
 * connection's queue and calls Quit when a signal or the window's destruction ends the run, so
 * Poll has to be called regularly.
 */
#include "platform/linux/XScreenSaver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/linux/QuitSignal.h"

namespace {

constexpr auto Blank = std::chrono::microseconds(1000000 / 60);
// A quit signal is seen within this time even when nothing else happens.
constexpr int64_t SignalCheckMs = 50;

WindowHandle ParseWindowId(const std::string& text) {
  size_t used = 0;
  unsigned long id = 0;
  try {
    // Base 0 lets the prefix choose: "0x1c" and "28" both give 28, and a leading 0 means octal, so
    // "010" gives 8.
    id = std::stoul(text, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  // The whole text must be the number: "12ab" stops after 2 of its 4 characters and is refused. 0
  // is refused because HackOptions uses it for the root window.
  if (used == 0 || used != text.size() || id == 0 || id > UINT32_MAX) {
    throw std::invalid_argument("not a window id: " + text);
  }
  return WindowHandle(id);
}

}  // namespace

HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  HackOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // Toolkit style: one dash or two.
    const std::string argument = arguments[i].starts_with("--") ? arguments[i].substr(1) : arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "-root") {
      options.InWindow = true;
    } else if (argument == "-window-id" && hasValue) {
      options.InWindow = true;
      options.Window = ParseWindowId(arguments[++i]);
    } else if (argument == "-speed" && hasValue) {
      const std::string& value = arguments[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '5') {
        throw std::invalid_argument("-speed takes 0 to 5, not " + value);
      }
      options.Speed = value[0] - '0';
    } else {
      // Passed on as it was written, with both dashes if it had them. A -speed or -window-id at
      // the very end, with no value after it, lands here too.
      options.Rest.push_back(arguments[i]);
    }
  }
  if (xscreensaverWindow && *xscreensaverWindow) {
    options.InWindow = true;
    // Read after the arguments so that it replaces their window; an empty variable counts as
    // unset.
    options.Window = ParseWindowId(xscreensaverWindow);
  }
  return options;
}

// ---- SpeedOverride ----------------------------------------------------------

namespace {
// Registry names compare without regard to case.
bool SameName(const std::string& a, const char* b) {
  // Folds A to Z only, so the result does not depend on the locale.
  const auto lower = [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  const std::string_view other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

bool SpeedOverride::KeyExists(const std::string& key) {
  // True even when the registry has no such key, so a reader that checks for the key first still
  // gets to the speed.
  return SameName(key, "Software\\Velthorn") || registry_.KeyExists(key);
}

std::optional<RegValue> SpeedOverride::ReadValue(const std::string& key, const std::string& name) {
  if (SameName(key, "Software\\Velthorn") && SameName(name, "Speed")) {
    const auto v = uint32_t(speed_);
    // The number's bytes, lowest first: speed 3 becomes 3, 0, 0, 0.
    return RegValue{RegDword, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}};
  }
  return registry_.ReadValue(key, name);
}

// ---- X11WindowPresenter -----------------------------------------------------

X11WindowPresenter::X11WindowPresenter(Display* display, WindowHandle window)
    : display_(display), window_(window), gc_(XCreateGC(display, Window(window), 0, nullptr)) {}

X11WindowPresenter::~X11WindowPresenter() { XFreeGC(display_, static_cast<GC>(gc_)); }

void X11WindowPresenter::Present(const PageView& page, const TPaletteEntries& palette) {
  if (QuitSignalled()) return;
  XWindowAttributes attributes;
  // The size is asked for on every frame, which is how a resized window is followed.
  if (!XGetWindowAttributes(display_, Window(window_), &attributes) || attributes.width <= 0 ||
      attributes.height <= 0) {
    return;
  }
  const int32_t width = attributes.width, height = attributes.height;
  pixels_.resize(size_t(width) * size_t(height));
  ScalePage(page, ExpandPalette(palette), FitPage(page.Width, page.Height, width, height), pixels_.data(), width,
            height, size_t(width) * 4);

  // A frame that came late starts the count afresh instead of rushing to catch up.
  const auto now = std::chrono::steady_clock::now();
  // With a step of about 16.7 ms and nextBlank_ at 100, a frame ready at 110 is shown at 116.7;
  // one ready at 130 is past that, so the count restarts and it is shown at 146.7.
  if (nextBlank_ + Blank < now) nextBlank_ = now;
  nextBlank_ += Blank;
  std::this_thread::sleep_until(nextBlank_);

  // The image only points at pixels_, 4 bytes a pixel with no gap between rows.
  XImage* image = XCreateImage(display_, attributes.visual, unsigned(attributes.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels_.data()), unsigned(width), unsigned(height), 32,
                               width * 4);
  if (!image) return;
  XPutImage(display_, Window(window_), static_cast<GC>(gc_), image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  image->data = nullptr;  // the pixels stay ours
  XDestroyImage(image);
  // Waits until the server has handled the picture, so frames cannot pile up in its queue.
  XSync(display_, False);
}

// ---- HackEvents ---------------------------------------------------------------

HackEvents::HackEvents(Display* display, WindowHandle window) : display_(display), window_(window) {
  // Other programs may listen to this window as well; structure events reach all.
  XSelectInput(display_, Window(window_), StructureNotifyMask);
}

void HackEvents::Poll() {
  bool destroyed = false;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == DestroyNotify && WindowHandle(event.xdestroywindow.window) == window_) destroyed = true;
  }
  // Asked after the queue is empty, and only when a Quit has been set.
  if ((destroyed || QuitSignalled()) && Quit) Quit();
}

void HackEvents::Wait(int64_t timeoutMs) {
  // A negative timeout means no limit, yet the sleep is still cut to 50 ms; 10 stays 10 and 1000
  // becomes 50. Neither X events nor Wake end the sleep early.
  const int64_t wait = timeoutMs < 0 ? SignalCheckMs : std::min(timeoutMs, SignalCheckMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}
