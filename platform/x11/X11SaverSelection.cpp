#include "platform/x11/X11SaverSelection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

namespace {

// The owner's process and machine as its window names them, and the window;
// what the window does not name is left out. The owner may go meanwhile.
std::string DescribeOwner(Display* display, Window owner, const std::string& selection) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", owner);
  std::string who = "another saver runs on this screen (" + selection + " is held by window " + id;
  const X11ErrorTrap trap(display);
  const std::vector<unsigned long> pid = WindowList(display, owner, "_NET_WM_PID", XA_CARDINAL);
  if (pid.size() == 1) who += ", process " + std::to_string(pid.front());
  XTextProperty machine{};
  if (XGetWMClientMachine(display, owner, &machine) && machine.value) {
    if (machine.format == 8 && machine.nitems > 0) {
      who += " on " + std::string(reinterpret_cast<const char*>(machine.value), machine.nitems);
    }
    XFree(machine.value);
  }
  return who + ")";
}

}  // namespace

X11SaverSelection::X11SaverSelection(X11Connection* x) : x_(x) {
  if (!x_) return;
  Display* display = x_->Display();
  const std::string name = "_KORVANE_SAVER_S" + std::to_string(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.c_str(), False);
  window_ = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, 0, nullptr);
  NameProcess(display, WindowHandle(window_));
  // Looked at and taken in one go: of two savers started together, one finds it free.
  XGrabServer(display);
  if (XGetSelectionOwner(display, selection) == None) XSetSelectionOwner(display, selection, window_, CurrentTime);
  const Window owner = XGetSelectionOwner(display, selection);
  taken_ = owner == window_;
  XUngrabServer(display);
  XFlush(display);
  if (!taken_) holder_ = DescribeOwner(display, owner, name);
}

X11SaverSelection::~X11SaverSelection() {
  if (!window_) return;
  XDestroyWindow(x_->Display(), window_);
  XFlush(x_->Display());
}

}  // namespace x11
