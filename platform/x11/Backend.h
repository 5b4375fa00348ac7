// The X11 backend: run mode, the hack and the preview on Xlib, and the
// modes' assembly of them. The speed dialog is GTK's (platform/gtk).
//
// Run mode
//  [x] a border-less full-screen window of ours on the first monitor (RandR's
//      primary), at its size from the start
//  [x] the other monitors black: windows over every part of them that the
//      page's window leaves uncovered, also of one that partly overlaps it
//  [x] the page at the largest whole multiple that keeps it large (PlacePage),
//      through the hack's presenter (X11WindowPresenter): below
//  [x] a step every 1/60 s on any monitor (FramePacer)
//  [x] keys, buttons and motion (one move per turn of the loop) in order, the
//      key's meaning from its symbol (KeyMeaning); the wheel ends nothing
//  [x] the keyboard and the pointer held while it runs (X11SaverWindows), so no
//      key reaches a window under it; without them (another program holds one)
//      another window taking the focus ends it with its fade
//  [x] full screen by the window manager's state, on every desktop and above,
//      set before mapping; else (twm, none) override-redirect, raised again
//      when another window covers it
//  [x] the stopped scene's last page and palette shown again on every expose,
//      through shared memory and OpenGL
//  [x] the end, as on its destruction, when another program unmaps one of the
//      windows (a locker forcing its grabs, a window manager hiding it)
//  [x] the window manager's ping answered, its close button a close
//  [x] the page's window on its monitor's new area after a mode change
//  [x] the other monitors' black windows after a mode change, made anew for
//      the monitors there are then
//  [ ] monitors that change while the screen keeps its size and mode (no
//      RandR screen change comes): followed at the next that does
//  [x] one saver per screen (X11SaverSelection); a second leaves with 0,
//      naming the holder's window, process and machine in one line
//  [x] the cursor hidden over its windows while the form hides it; the
//      display's blanking left free
//  [x] the keyboard's focus taken, and given back at the end where no window
//      manager does
//  [x] the end when another program destroys the page's window, X errors on it
//      recorded, never fatal
//  [x] the X server's end told once, though OpenGL's thread loses its own
//      connection too
//  [x] the same when a window manager hides it with its frame, unmapped or
//      not: the grabs let go of a window no longer shown
//  [x] text from the glyphs the program passes in: no font needed
//  [ ] a page of its own on each monitor: only the first shows the scene
//  [ ] an input method: keys give the character of their symbol, as typed
// Both modes' presenter, and the hack
//  [x] the page in run mode's window, the daemon's, the root window or a
//      window of the hack's own
//  [x] the window's size from ConfigureNotify, never asked for
//  [x] through the connection where the server cannot share memory
//  [x] a GPU: OpenGL (GLX) on the window in its own visual, the page uploaded
//      at its own size, scaled by the GPU, the bars cleared by it
//  [x] KORVANE_RENDERER: the GPU's way forced (also on llvmpipe, for the
//      tests) or shared memory; another value told on stderr, then as unset;
//      shared memory where the visual has no GL
//  [ ] on a real GPU, and the choice of it without the variable: untested,
//      no machine here has one
//  [x] OpenGL in a module of its own (korvane-glx.so), loaded only when the
//      GPU's way is tried; shared memory without it
//  [x] a module of another build (its interface's version is in the entry's
//      name) or an entry that gives no module: refused with one line, shared
//      memory instead
//  [x] a window larger than its screen (X allows 32767 x 32767): only its part
//      on the screen is scaled and sent, so memory and work are the screen's;
//      OpenGL, whose buffers are the window's size, only while it fits
//  [x] that part asked again after the window's configure and expose events;
//      an ancestor's move that only hides more of it is followed at the next
//  [x] OpenGL on a thread and connection of its own (GlxThread): the first
//      frames through shared memory, then OpenGL from the start of a frame
//      once it is ready, its draws and swaps beside the scene's steps
//  [x] a GPU on a 15- or 16-bit window: OpenGL there too, though llvmpipe
//      puts some colours a step from those shared memory rounds to
//  [ ] a GPU on a window of other than 16- or 32-bit pixels: it still ends
//      with the message below, though OpenGL could draw there
//  [x] the hack's end on a quit signal, the window's destruction, or the close
//      button of a window of its own
//  [x] SIGUSR1 (xsecurelock's reset) starts the hack's scene again, in the
//      same process
//  [x] a window of its own with class, machine, process and icon; 'q', Escape
//      and Ctrl+C end it
//  [x] -fps: the frame rate and the load over the shown picture, in the
//      built-in glyphs, through shared memory and OpenGL alike
//  [x] no input reaches the form: the daemon owns it
//  [x] true- or direct-colour windows of 32-bit pixels or of 16-bit ones (15-
//      and 16-bit displays), -fps included, the scaling there in the baseline
//      loops only
//  [ ] windows of other pixels (colours through a map, three bytes): it ends
//      with a message, in both modes
// Preview
//  [x] a child window of the named X window
//  [x] a host far larger than the screen: only its part on the screen kept
//      and drawn, the snapshot included
//  [ ] that part as the host is placed at the start: of a host partly off the
//      screen that comes on later, the rest stays black
//  [x] the screen's pixels for its snapshot
//  [x] true colour of 16 or 32 bits (15-, 16-, 24- and 30-bit displays)
//  [ ] colours through a map (8-bit displays): it ends with a message
//  [ ] a snapshot of one monitor: it copies the whole root window
// Registry
//  [x] the registry editor's text file (posix::RegistryFile on platform/RegistryText)
//  [x] read once per operation; UTF-16, 8-bit REGEDIT4 or UTF-8, each written
//      back as it is
//  [x] why it cannot be read or written: one line on stderr
// System
//  [x] SIGTERM, SIGINT and SIGHUP as a close, in every mode; the hack then
//      ends by the signal, as its daemon expects
//  [ ] a password service: no library ever loads, so the change-password mode
//      and the password check do nothing
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FormDesign.h"
#include "platform/Platform.h"
#include "platform/PreviewWindows.h"
#include "platform/SaverInput.h"
#include "platform/SteadyClock.h"
#include "platform/posix/QuitSignal.h"
#include "platform/posix/RestartSignal.h"
#include "platform/x11/HackEvents.h"
#include "platform/x11/KeyboardFocus.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Os.h"
#include "platform/x11/X11Preview.h"
#include "platform/x11/X11SaverEvents.h"
#include "platform/x11/X11SaverSelection.h"
#include "platform/x11/X11SaverWindows.h"
#include "platform/x11/X11WindowPresenter.h"

namespace x11 {

// Run mode: the full-screen windows and their input.
class SaverBackend {
 public:
  // Throws NoDisplay without x.
  SaverBackend(X11Os& os, X11Connection* x, RegistryBackend& registry, GlyphSource& glyphs);
  ~SaverBackend();
  SaverInput& Input() { return events_.Input; }
  WindowHandle Window() { return windows_.Page(); }

 private:
  // Before the window: a quit signal while it opens is a close, not a kill.
  bool quitSignals_ = (posix::InstallQuitSignals(), true);
  X11Os& os_;
  KeyboardFocus focusBefore_;
  _XDisplay* display_;
  // Another program may destroy the window at any moment, and requests on it
  // fail after: that ends the run, it is no failure.
  X11ErrorTrap ignoreErrors_;
  X11SaverWindows windows_;
  X11WindowPresenter screen_;
  X11SaverEvents events_;
  SteadyClock clock_;

 public:
  Platform Services;
};

// The hack: the scene in a window of the daemon's (0: the root window), which
// must exist, or in one of its own.
class HackBackend {
 public:
  // For window: a top-level window of the hack's own (X ids have 29 bits, so none is this).
  static constexpr WindowHandle OwnWindow = ~WindowHandle(0);

  // What the command line asks of the hack.
  struct Request {
    // The window to draw in, 0 for the root window, or OwnWindow.
    WindowHandle Window = 0;
    // For messages: the window as it was given.
    std::string WindowGiven;
    // A window of its own's icon, as X11Connection::CreateTopLevel takes it.
    std::vector<uint32_t> Icon;
    // -fps: the frame rate and the load over the picture.
    bool ShowFrameRate = false;
  };

  HackBackend(OsServices& os, X11Connection* x, const Request& request, RegistryBackend& registry, GlyphSource& glyphs);
  ~HackBackend();
  // Only the close at the window's end or a quit signal, and the restart on
  // SIGUSR1: the daemon owns the input.
  SaverInput& Input() { return events_->Input; }
  WindowHandle Window() const { return window_; }

 private:
  bool quitSignals_ = (posix::InstallQuitSignals(), true);
  bool restartSignal_ = (posix::InstallRestartSignal(), true);
  X11Connection* x_;
  bool ownWindow_;
  WindowHandle window_;
  // The window may go away between two frames: that ends the run, it is no failure.
  std::unique_ptr<X11ErrorTrap> ignoreErrors_;
  std::unique_ptr<X11WindowPresenter> screen_;
  std::unique_ptr<HackEvents> events_;
  SteadyClock clock_;

 public:
  Platform Services;
};

// Preview mode: windows in another program's window; throws NoDisplay without one.
// runHandedOverCalls is the message loop's pass over calls of other threads.
class PreviewBackend {
 public:
  PreviewBackend(OsServices& os, X11Connection* x, RegistryBackend& registry);
  PreviewWindows& Windows(std::function<void()> runHandedOverCalls);

 private:
  // A quit signal ends the preview as its host's going does.
  bool quitSignals_ = (posix::InstallQuitSignals(), true);
  _XDisplay* display_;
  // The window may go away between two draw steps: that is no failure.
  std::unique_ptr<X11ErrorTrap> ignoreErrors_;
  posix::PipeEvents events_;
  NoPage page_;
  NoGlyphs glyphs_;
  SteadyClock clock_;
  std::unique_ptr<X11PreviewWindows> windows_;

 public:
  Platform Services;
};

}  // namespace x11
