/*
 * Remembers the focus at construction and restores it on request. Without a connection both steps
 * do nothing.
 */
#include "platform/x11/KeyboardFocus.h"

#include <X11/Xlib.h>

#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

KeyboardFocus::KeyboardFocus(X11Connection* x) : x_(x) {
  if (!x_) return;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x_->Display(), &focus, &revert);
  before_ = WindowHandle(focus);
}

void KeyboardFocus::GiveBack(WindowHandle window) {
  if (!x_ || window == 0) return;
  ::Display* display = x_->Display();
  X11ErrorTrap trap(display);
  if (x_->WindowManagerRuns()) return;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // Another window has taken the focus meanwhile and keeps it.
  if (focus != Window(window) && focus != None) return;
  // Only a window still shown can take the focus; else the window under the pointer.
  Window target = PointerRoot;
  XWindowAttributes attributes;
  // PointerRoot is a focus mode, not a window, so its attributes cannot be asked for; it stays the
  // fallback target.
  if (before_ != 0 && Window(before_) != PointerRoot && XGetWindowAttributes(display, Window(before_), &attributes) &&
      attributes.map_state == IsViewable)
    target = Window(before_);
  XSetInputFocus(display, target, RevertToPointerRoot, CurrentTime);
}

}  // namespace x11
