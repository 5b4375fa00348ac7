#include "platform/x11/X11SaverSelection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, owner, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &remaining, &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32 && count == 1) {
      who += ", process " + std::to_string(*reinterpret_cast<const unsigned long*>(data));
    }
    XFree(data);
  }
  XTextProperty machine{};
  if (XGetWMClientMachine(display, owner, &machine) && machine.value) {
    if (machine.format == 8 && machine.nitems > 0) {
      who += " on " + std::string(reinterpret_cast<const char*>(machine.value), machine.nitems);
    }
    XFree(machine.value);
  }
  return who + ")";
}

// Our process and machine on the owner's window, as top-level windows name theirs.
void NameOwner(Display* display, Window window) {
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return;
  XTextProperty machine{};
  char* name = host;
  if (!XStringListToTextProperty(&name, 1, &machine)) return;
  XSetWMClientMachine(display, window, &machine);
  XFree(machine.value);
}

}  // namespace

X11SaverSelection::X11SaverSelection(X11Connection* x) : x_(x) {
  if (!x_) return;
  Display* display = x_->Display();
  const std::string name = "_KORVANE_SAVER_S" + std::to_string(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.c_str(), False);
  window_ = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, 0, nullptr);
  NameOwner(display, window_);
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
