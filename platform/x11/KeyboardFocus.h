// Where the keyboard's focus was when the saver started. Without a window
// manager nobody gives it back: the saver's window takes it so that, once that
// window has gone, keys would reach no window at all.
#pragma once

#include "platform/OsServices.h"
#include "platform/x11/X11Connection.h"

namespace x11 {

class KeyboardFocus {
 public:
  explicit KeyboardFocus(X11Connection* x);
  // When no window manager runs and the focus is still in window (or nowhere),
  // puts it back where it was, or on the window under the pointer when that
  // window is no longer shown. Call while window still exists.
  void GiveBack(WindowHandle window);

 private:
  X11Connection* x_;
  WindowHandle before_ = 0;
};

}  // namespace x11
