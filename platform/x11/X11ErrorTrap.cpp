#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace x11 {

namespace {
// Counted on the thread that reads the error, which is the one using its
// connection: a trap on another thread's connection sees none of them.
thread_local int trappedErrors = 0;

int RecordError(Display*, XErrorEvent*) {
  ++trappedErrors;
  return 0;
}

// The handler is the process's, the traps may be on several threads: they
// need not end in the reverse order they began.
std::mutex trapsMutex;
std::vector<X11ErrorTrap*> liveTraps;  // in the order they began
}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  {
    const std::lock_guard<std::mutex> lock(trapsMutex);
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(RecordError));
    liveTraps.push_back(this);
  }
  XSync(display_, False);
  trappedErrors = 0;
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  const std::lock_guard<std::mutex> lock(trapsMutex);
  const auto self = std::find(liveTraps.begin(), liveTraps.end(), this);
  if (self + 1 == liveTraps.end()) {
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  } else if (self[1]->previous_ == reinterpret_cast<void (*)()>(RecordError)) {
    // A later trap, on another thread, still records: it puts back ours at its end.
    self[1]->previous_ = previous_;
  }
  liveTraps.erase(self);
}

bool X11ErrorTrap::Failed() {
  XSync(display_, False);
  return trappedErrors != 0;
}

}  // namespace x11
