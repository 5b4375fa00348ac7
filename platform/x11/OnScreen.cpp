/*
 * Works out which part of a window lies on the screen, in the window's own coordinates, and
 * whether the window's size fits the screen. If a query fails, the whole window counts as visible.
 */
#include "platform/x11/OnScreen.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace x11 {

ScreenPart OnScreen(Display* display, WindowHandle window, int32_t width, int32_t height) {
  const ScreenPart whole{Rect(0, 0, width, height), true};
  XWindowAttributes attributes, root;
  int x = 0, y = 0;
  Window child = None;
  if (!XGetWindowAttributes(display, ::Window(window), &attributes) ||
      !XGetWindowAttributes(display, attributes.root, &root) ||
      !XTranslateCoordinates(display, ::Window(window), attributes.root, 0, 0, &x, &y, &child)) {
    return whole;
  }
  // Where the screen's corners are in the window.
  const int64_t left = -int64_t(x), top = -int64_t(y);
  const auto cut = [](int64_t value, int32_t size) { return int32_t(std::clamp<int64_t>(value, 0, size)); };
  // A window 2000 wide at x -100 on a 1920 screen gives 100 to 2000.
  TRect part = Rect(cut(left, width), cut(top, height), cut(left + root.width, width), cut(top + root.height, height));
  if (part.IsEmpty()) part = Rect(0, 0, 0, 0);
  return {part, width <= root.width && height <= root.height};
}

}  // namespace x11
