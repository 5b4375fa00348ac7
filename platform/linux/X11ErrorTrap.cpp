/*
 * Counts X errors in one counter for the whole process while a trap is in place; each XSync makes
 * the server answer earlier requests first.
 */
#include "platform/linux/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace desktop {

namespace {
int trappedErrors = 0;

int RecordError(Display*, XErrorEvent*) {
  ++trappedErrors;
  return 0;
}
}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display), previous_(reinterpret_cast<void (*)()>(XSetErrorHandler(RecordError))) {
  // Errors of requests sent before the trap surface here and are dropped by the reset that
  // follows.
  XSync(display_, False);
  trappedErrors = 0;
}

X11ErrorTrap::~X11ErrorTrap() {
  // Errors still on their way must reach RecordError before the previous handler returns.
  XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

bool X11ErrorTrap::Failed() {
  XSync(display_, False);
  return trappedErrors != 0;
}

}  // namespace desktop
