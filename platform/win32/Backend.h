// The Windows backend: every seam on the system's own services (user, GDI,
// common controls, the registry), for a 32-bit screen saver.
//
// Implements:
//  - run mode: a topmost border-less window over the whole virtual screen, the
//    page through an 8-bit DIB on the primary monitor at the largest whole
//    multiple that keeps it large (PlacePage), the others black; the scene on a
//    60 Hz clock of its own (a waitable timer), each frame on the compositor's
//    next frame (DwmFlush) where composition runs; the window's messages as the
//    form's input (Tab, the form's focus key, not among them); SC_SCREENSAVE
//    swallowed; the canvas's text from the glyphs the program passes in, so no
//    font is needed;
//  - run mode: another program taking the activation ends the saver with its
//    fade, as any input does, so no key goes to a window under it;
//  - run mode: a change of the display mode (WM_DISPLAYCHANGE) moves the window
//    over the new virtual screen and paints it anew, the page placed again;
//  - run mode: one saver at a time in the session (SaverSlot, a named mutex):
//    a second /s leaves at once with 0;
//  - the speed dialog with the system's controls, laid out from the form design
//    at the dpi of its monitor, laid out anew when it moves to another scale;
//  - the dialog centred on its owner's monitor (/c, /c:<n>; the primary one
//    without an owner), at that monitor's dpi;
//  - the preview: the real window class and child window of the given host;
//  - the registry under HKEY_CURRENT_USER;
//  - the system's libraries (MPR.DLL, PASSWORD.CPL) loaded from the system folder;
//  - (with app/korvane-scr.rc.in) the description string 1, the icon, the version
//    and a manifest: common controls 6, per-monitor dpi awareness (V2, then V1,
//    then system-wide on older systems).
// Lacks:
//  - a page of its own per monitor: only the primary one shows the scene.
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
