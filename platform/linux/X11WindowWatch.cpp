#include "platform/linux/X11WindowWatch.h"

#include <X11/Xlib.h>

#include "platform/linux/X11Connection.h"

namespace desktop {

X11WindowWatch::X11WindowWatch(Display* display, WindowHandle window) : display_(display), window_(window) {
  if (display_ && window_) SelectMoreInput(display_, Window(window_), StructureNotifyMask);
}

bool X11WindowWatch::Destroyed() {
  if (!display_ || !window_) return false;
  // The others (size, mapping) are only taken, so that none pile up in the queue.
  XEvent event;
  while (XCheckWindowEvent(display_, Window(window_), StructureNotifyMask, &event)) {
    if (event.type == DestroyNotify) destroyed_ = true;
  }
  return destroyed_;
}

}  // namespace desktop
