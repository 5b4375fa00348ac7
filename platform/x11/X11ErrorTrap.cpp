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
// need not end in the reverse order they began. Never destroyed: an OpenGL
// thread left to end alone may still trap after exit has run the destructors.
struct LiveTraps {
  std::mutex mutex;
  std::vector<X11ErrorTrap*> traps;  // in the order they began
};
LiveTraps& Live() {
  static LiveTraps* const live = new LiveTraps;
  return *live;
}
}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  {
    LiveTraps& live = Live();
    const std::lock_guard<std::mutex> lock(live.mutex);
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(RecordError));
    live.traps.push_back(this);
  }
  XSync(display_, False);
  trappedErrors = 0;
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  LiveTraps& live = Live();
  const std::lock_guard<std::mutex> lock(live.mutex);
  const auto self = std::find(live.traps.begin(), live.traps.end(), this);
  if (self + 1 == live.traps.end()) {
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  } else if (self[1]->previous_ == reinterpret_cast<void (*)()>(RecordError)) {
    // A later trap, on another thread, still records: it puts back ours at its end.
    self[1]->previous_ = previous_;
  }
  live.traps.erase(self);
}

bool X11ErrorTrap::Failed() {
  XSync(display_, False);
  return trappedErrors != 0;
}

}  // namespace x11
