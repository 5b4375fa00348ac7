// X errors caught instead of fatal, for calls on ids that may name nothing.
#pragma once

struct _XDisplay;

namespace x11 {

// While one lives, X errors of any connection are recorded instead of ending the
// process; Failed syncs the connection and says whether one came on it (or on
// another connection this thread uses). Traps may live on several threads.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(_XDisplay* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  bool Failed();

 private:
  _XDisplay* display_;
  void (*previous_)();  // the handler in place before, as Xlib's own type
};

}  // namespace x11
