// What the program asks of the X server directly: the active window, raising
// windows of other programs, and whether a window id names a window. Every call
// survives ids that name nothing: X errors are caught, never fatal.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/OsServices.h"

struct _XDisplay;

namespace x11 {

// A connection of our own to the display named by $DISPLAY.
class Connection {
 public:
  // Nullptr when there is no display.
  static std::unique_ptr<Connection> Open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  _XDisplay* Display() const { return display_; }

  // The window the window manager calls active, else the one with the input
  // focus; 0 when there is none.
  WindowHandle ActiveWindow();
  // Asks the window manager to activate the window, and raises and focuses it
  // when there is no window manager. False when the id names no window.
  bool Activate(WindowHandle window);
  bool Exists(WindowHandle window);
  WindowHandle Root();
  // A top-level window of ours, black and mapped; the window manager's close
  // button asks it to close (WM_DELETE_WINDOW).
  WindowHandle CreateTopLevel(int32_t width, int32_t height, const char* title);
  void Destroy(WindowHandle window);
  void Bell();

 private:
  explicit Connection(_XDisplay* display) : display_(display) {}
  _XDisplay* display_;
};

// Where the keyboard's focus was when the saver started. Without a window
// manager nobody gives it back: SDL's window takes it so that, once that window
// has gone, keys reach no window at all.
class KeyboardFocus {
 public:
  explicit KeyboardFocus(Connection* x);
  // When no window manager runs and the focus is still in window (or nowhere),
  // puts it back where it was, or on the window under the pointer when that
  // window is no longer shown. Call while window still exists.
  void GiveBack(WindowHandle window);

 private:
  Connection* x_;
  WindowHandle before_ = 0;
};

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
