// Run mode's windows on X: the page's on the first monitor, black ones over
// every other monitor's area that it leaves uncovered; full screen by the
// window manager's state on every desktop, or above everything where the
// window manager has no such state; the keyboard and the pointer
// held while it runs, as every X screen saver does, so that no key reaches a
// window the saver hides; the focus followed; when the screen changes, the
// page's window following its monitor and black ones on the other monitors
// there are then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"

struct _XDisplay;
union _XEvent;

namespace x11 {

// A monitor's place on the screen.
struct DisplayArea {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool Holds(int32_t x, int32_t y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  friend bool operator==(const DisplayArea&, const DisplayArea&) = default;
};

// Where black windows go: every part of the monitors after the first (the
// page's) that neither the first nor a part before covers, as few rectangles
// as the cut gives. None overlaps another: a window over the page's area (a
// mirrored monitor) would hide its picture.
std::vector<DisplayArea> UncoveredAreas(const std::vector<DisplayArea>& areas);

class X11SaverWindows {
 public:
  // Makes the windows, each at its monitor's size from the start so that it
  // never shows smaller, maps them, gives the page's the keyboard's focus, and
  // then holds the keyboard and the pointer, tried for a short while (another
  // program may hold them).
  // Their input comes on display; the cursor is hidden over them.
  X11SaverWindows(_XDisplay* display, const std::string& title);
  // Lets go of the keyboard and the pointer, and destroys the windows.
  ~X11SaverWindows();
  X11SaverWindows(const X11SaverWindows&) = delete;
  X11SaverWindows& operator=(const X11SaverWindows&) = delete;

  WindowHandle Page() const { return windows_.front(); }
  bool Owns(WindowHandle window) const;
  bool Grabbed() const { return keyboard_ && pointer_; }
  // Whether the page's window is shown, its ancestors too.
  bool Viewable() const;
  void ShowCursor(bool shown);

  // Follows a change of the screen, keeps the windows above others where no
  // window manager does; false for other events.
  bool TakeEvent(_XEvent& event);
  // After a change of the focus on one of the windows: whether the focus came
  // to the saver's windows (true) or left them (false), if that changed.
  std::optional<bool> FocusMoved();

 private:
  // wholeMonitor: a window manager may keep it full screen there; a part of
  // one goes where it is asked, above everything by our own raising.
  WindowHandle Open(const DisplayArea& area, bool wholeMonitor);
  void Map(WindowHandle window);
  void TakeFocus();
  void Grab();
  void FollowScreen();
  // Black windows on the monitors as they are now, the page's left out.
  void BlankOtherMonitors(const std::vector<DisplayArea>& monitors, const DisplayArea& page);

  _XDisplay* display_;
  bool fullScreenState_;        // the window manager has _NET_WM_STATE_FULLSCREEN
  int screenChangeEvent_ = -1;  // RandR's, -1 without it
  bool monitorsKnown_ = false;  // RandR names the monitors (1.5)
  unsigned long hiddenCursor_;
  bool cursorShown_ = false;
  std::string title_;
  std::vector<WindowHandle> windows_;  // the page's first, then the black ones
  std::vector<DisplayArea> blanked_;   // where the black ones are
  std::vector<WindowHandle> raised_;   // those no window manager keeps above: we do
  bool keyboard_ = false, pointer_ = false;
  bool focused_ = true;
};

}  // namespace x11
