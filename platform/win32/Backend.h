// The Windows backend: every seam on the system's own services (user, GDI,
// common controls, the registry), for a 32-bit screen saver, and the modes'
// assembly of them.
//
// Run mode
//  [x] a topmost border-less window over the whole virtual screen
//  [x] the page through an 8-bit DIB on the primary monitor, at the largest
//      whole multiple that keeps it large (PlacePage); the others black
//  [x] a step every 1/60 s on a clock of its own (a waitable timer)
//  [x] each frame on the compositor's next (DwmFlush) where composition runs
//  [x] the window's messages as the form's input (Tab, the form's focus key,
//      not among them)
//  [x] system commands to the form first (it swallows SC_SCREENSAVE)
//  [x] text from the glyphs the program passes in: no font needed
//  [x] another program taking the activation ends the saver with its fade, so
//      no key goes to a window under it
//  [x] a change of the display mode (WM_DISPLAYCHANGE) moves the window over
//      the new virtual screen and paints it anew, the page placed again
//  [x] one saver at a time in the session (SaverSlot, a named mutex): a second
//      /s leaves at once with 0
//  [ ] a page of its own on each monitor: only the primary one shows the scene
// Speed dialog
//  [x] the system's controls, laid out from the form design at its monitor's dpi
//  [x] laid out anew when it moves to a monitor of another scale
//  [x] centred on its owner's monitor (/c, /c:<n>; the primary one without an
//      owner), at that monitor's dpi
// Preview
//  [x] the real window class, a child window of the given host
// Registry
//  [x] under HKEY_CURRENT_USER
// System
//  [x] the system's libraries (MPR.DLL, PASSWORD.CPL) from the system folder
//  [x] with app/korvane-scr.rc.in: description string 1, the icon, the version
//  [x] a manifest: common controls 6, per-monitor dpi awareness (V2, then V1,
//      then system-wide on older systems)
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/FormDesign.h"
#include "platform/Platform.h"
#include "platform/PreviewWindows.h"
#include "platform/SaverInput.h"
#include "platform/SteadyClock.h"
#include "platform/win32/ConfigDialog.h"
#include "platform/win32/MessageEvents.h"
#include "platform/win32/SaverScreen.h"
#include "platform/win32/SaverSlot.h"
#include "platform/win32/Win32Os.h"
#include "platform/win32/Win32Preview.h"
#include "platform/win32/Win32Registry.h"

namespace win32 {

// Run mode: the saver window and its input.
class SaverBackend {
 public:
  SaverBackend(OsServices& os, GlyphSource& glyphs);
  SaverInput& Input() { return screen_.Input; }
  WindowHandle Window() const { return screen_.Handle(); }

 private:
  SaverScreen screen_{L"KORVANE"};
  MessageEvents events_;
  SteadyClock clock_;
  Win32Registry registry_;

 public:
  Platform Services;
};

// Configure mode: the dialog.
class DialogBackend {
 public:
  DialogBackend(OsServices& os, const forms::FormDesign& design);
  ConfigDialog& View() { return view_; }
  void Show(ConfigForm& form) { view_.Show(form, events_); }
  // A message box with an error's text.
  static void ShowError(const std::string& message);

 private:
  MessageEvents events_;
  NoPage page_;
  NoGlyphs glyphs_;
  SteadyClock clock_;
  Win32Registry registry_;
  ConfigDialog view_;

 public:
  Platform Services;
};

// Preview mode: the child window in the host's.
// runHandedOverCalls is the message loop's pass over calls of other threads.
class PreviewBackend {
 public:
  explicit PreviewBackend(OsServices& os);
  PreviewWindows& Windows(std::function<void()> runHandedOverCalls);

 private:
  WakeEvents events_;
  NoPage page_;
  NoGlyphs glyphs_;
  SteadyClock clock_;
  Win32Registry registry_;
  std::unique_ptr<Win32PreviewWindows> windows_;

 public:
  Platform Services;
};

}  // namespace win32
