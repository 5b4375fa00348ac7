// X errors caught instead of fatal, for calls on ids that may name nothing.
#pragma once

struct _XDisplay;

namespace x11 {

// While one lives, X errors of any connection are recorded instead of ending the
// process; Failed syncs the connection and says whether one came.
class ErrorTrap {
 public:
  explicit ErrorTrap(_XDisplay* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Failed();

 private:
  _XDisplay* display_;
  void (*previous_)();  // the handler in place before, as Xlib's own type
};

}  // namespace x11
