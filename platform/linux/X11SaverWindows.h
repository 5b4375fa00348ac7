// What run mode asks of X for SDL's windows beyond what SDL does: full screen
// by the window manager's state, or above everything where the window manager
// has no such state; the keyboard and the pointer held while it runs, as every
// X screen saver does, so that no key reaches a window the saver hides; the
// focus followed; the page's window following its monitor when the screen's
// mode changes.
//
// The grab is held on SDL's connection, so that the input goes to SDL's
// windows. SDL lets go of it whenever it hears of a change of the focus, so
// SDL's connection no longer hears of them: the focus is watched on a
// connection of our own.
#pragma once

#include <optional>
#include <vector>

#include "platform/OsServices.h"

struct _XDisplay;

namespace desktop {

class X11SaverWindows {
 public:
  // sdl: SDL's connection; ours: a connection of our own to the same display.
  X11SaverWindows(_XDisplay* sdl, _XDisplay* ours);
  // Lets go of the keyboard and the pointer; call before SDL's windows go.
  ~X11SaverWindows();
  X11SaverWindows(const X11SaverWindows&) = delete;
  X11SaverWindows& operator=(const X11SaverWindows&) = delete;

  // One of SDL's windows, before it is mapped; the first is the page's.
  void Adopt(WindowHandle window);
  // Maps an adopted window and waits until it shows, so that SDL, which
  // waits for that without an end, finds it mapped.
  void Map(WindowHandle window);
  // Once the windows are mapped: the keyboard and the pointer for the page's
  // window, tried for a short while (another program may hold them).
  void Grab();
  bool Grabbed() const { return keyboard_ && pointer_; }

  // Once a turn: follows changes of the screen, keeps the windows above
  // others where no window manager does, and tells whether the focus came to
  // the saver's windows (true) or left them (false) since the last call.
  std::optional<bool> Follow();

 private:
  void FollowScreen();

  _XDisplay* sdl_;
  _XDisplay* ours_;
  bool fullScreenState_;        // the window manager has _NET_WM_STATE_FULLSCREEN
  int screenChangeEvent_ = -1;  // RandR's, -1 without it
  bool monitorsKnown_ = false;  // RandR names the monitors (1.5)
  std::vector<WindowHandle> windows_;
  bool keyboard_ = false, pointer_ = false;
  bool focused_ = true;
};

}  // namespace desktop
