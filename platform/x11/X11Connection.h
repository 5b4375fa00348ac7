// What the program asks of the X server directly: the active window, raising
// windows of other programs, and whether a window id names a window. Every call
// survives ids that name nothing: X errors are caught (X11ErrorTrap), never fatal.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/OsServices.h"

struct _XDisplay;

namespace x11 {

// A 32-bit list property of a window (atoms, window ids, numbers); empty when
// it is not set or of another type.
std::vector<unsigned long> WindowList(_XDisplay* display, unsigned long window, const char* name, unsigned long type);
// The same of the root window.
std::vector<unsigned long> RootWindowList(_XDisplay* display, const char* name, unsigned long type);

// Adds mask to the events this connection hears of window: a connection has
// one mask per window, and each watch on it asks for its own events.
void SelectMoreInput(_XDisplay* display, unsigned long window, long mask);

// Waits until the connection has something to read or the deadline comes;
// false, without waiting, once it has come. Call it after the last look at
// the queue: what another look read from the connection would not wake it.
bool WaitForInput(_XDisplay* display, std::chrono::steady_clock::time_point deadline);

// The machine (WM_CLIENT_MACHINE) and, on it, the process (_NET_WM_PID) a
// window is of, as window managers and pagers read them.
void NameProcess(_XDisplay* display, WindowHandle window);

// A top-level window's name, class, machine, process and icon (as _NET_WM_ICON
// holds one; none when empty); the window manager's close button asks it to
// close (WM_DELETE_WINDOW).
void DescribeTopLevel(_XDisplay* display, WindowHandle window, const std::string& title,
                      const std::vector<uint32_t>& icon);

// A connection of our own to the display named by $DISPLAY (or by name).
class X11Connection {
 public:
  // Nullptr when there is no display.
  static std::unique_ptr<X11Connection> Open(const char* name = nullptr);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  _XDisplay* Display() const { return display_; }

  // The window the window manager calls active, else the one with the input
  // focus; 0 when there is none.
  WindowHandle ActiveWindow();
  // Asks the window manager to activate the window, and raises and focuses it
  // when there is no window manager. False when the id names no window.
  bool Activate(WindowHandle window);
  bool Exists(WindowHandle window);
  // Whether a window manager runs: it names its window on the root window.
  // Call under an X11ErrorTrap.
  bool WindowManagerRuns();
  WindowHandle Root();
  // A top-level window of ours, black and mapped, described as above.
  WindowHandle CreateTopLevel(int32_t width, int32_t height, const char* title, const std::vector<uint32_t>& icon);
  void Destroy(WindowHandle window);
  void Bell();

 private:
  explicit X11Connection(_XDisplay* display) : display_(display) {}
  _XDisplay* display_;
};

}  // namespace x11
