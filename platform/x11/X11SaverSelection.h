// One saver at a time on an X screen. The one that runs owns a selection
// named after the program and the screen (_KORVANE_SAVER_S0); one started
// beside it finds it owned and gives way. The server lets go of a selection
// when its owner's connection ends, killed or not, and every client of the
// display sees it, from whatever machine: no lock file to leave behind, none
// to name after the display. The owner's window names its process and
// machine, so that the one giving way can say which saver holds the screen
// (a stopped one holds it too).
#pragma once

#include <string>

#include "platform/x11/X11Connection.h"

namespace x11 {

class X11SaverSelection {
 public:
  // Takes the selection where it is free; x may be null (no X display).
  explicit X11SaverSelection(X11Connection* x);
  ~X11SaverSelection();
  X11SaverSelection(const X11SaverSelection&) = delete;
  X11SaverSelection& operator=(const X11SaverSelection&) = delete;

  // Whether this saver may run: the selection is ours, or there is no X display to share.
  bool Taken() const { return taken_; }
  // Where it is not: who holds it, as a line to tell.
  const std::string& Holder() const { return holder_; }

 private:
  X11Connection* x_;
  unsigned long window_ = 0;  // the owner, a window of ours that nobody sees
  bool taken_ = true;
  std::string holder_;
};

}  // namespace x11
