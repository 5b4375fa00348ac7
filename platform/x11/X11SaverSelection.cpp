#include "platform/x11/X11SaverSelection.h"

#include <X11/Xlib.h>

#include <string>

namespace x11 {

X11SaverSelection::X11SaverSelection(X11Connection* x) : x_(x) {
  if (!x_) return;
  Display* display = x_->Display();
  const std::string name = "_KORVANE_SAVER_S" + std::to_string(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.c_str(), False);
  window_ = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, 0, nullptr);
  // Looked at and taken in one go: of two savers started together, one finds it free.
  XGrabServer(display);
  if (XGetSelectionOwner(display, selection) == None) XSetSelectionOwner(display, selection, window_, CurrentTime);
  taken_ = XGetSelectionOwner(display, selection) == window_;
  XUngrabServer(display);
  XFlush(display);
}

X11SaverSelection::~X11SaverSelection() {
  if (!window_) return;
  XDestroyWindow(x_->Display(), window_);
  XFlush(x_->Display());
}

}  // namespace x11
