// Whether another program has destroyed a window of ours: X lets any client
// destroy any window, and no toolkit tells of it.
#pragma once

#include "platform/OsServices.h"

struct _XDisplay;

namespace desktop {

// Watches the window's structure events on a connection of our own.
class X11WindowWatch {
 public:
  // Watches nothing without a display or a window.
  X11WindowWatch(_XDisplay* display, WindowHandle window);
  // Takes the window's structure events that have come; true once it has been destroyed.
  bool Destroyed();

 private:
  _XDisplay* display_;
  WindowHandle window_;
  bool destroyed_ = false;
};

}  // namespace desktop
