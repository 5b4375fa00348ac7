// The Wayland backend: the saver's run mode and a desktop layer on
// libwayland-client and xkbcommon, and the modes' assembly of them. The
// dialog (GTK) and the preview (an X window id, through XWayland) are the
// X11 and GTK backends'.
//
// Run mode
//  [x] an overlay layer surface on every output, holding the keyboard (it
//      covers full-screen windows); without layer shell a full-screen window
//  [x] the page on the first output, the others black
//  [x] the page at the largest whole multiple that keeps it large (PlacePage),
//      scaled in real pixels (the buffer scale of an output with a scale
//      above 1) into a subsurface of the page's size, over one black pixel
//      stretched to the output (wp_viewporter)
//  [ ] without wp_viewporter, buffers of the output's size with the bars:
//      written, but untested, as every compositor at hand has it
//  [x] two buffers each, written only once the compositor has released them;
//      only the page's area damaged from frame to frame
//  [x] a step every 1/60 s (FramePacer), handed over when the compositor's
//      frame callback says the last one has been shown; a frame it has not
//      asked for by the step after is left out, so the scene keeps its clock
//  [x] outputs that come, go or change size followed: the page re-placed
//  [x] keys through xkbcommon, buttons, motion (one move per turn of the
//      loop) and keyboard focus as activation, in order; the keyboard going
//      is no deactivation (the pointer still ends it)
//  [x] the keymap read with the length the compositor sent, never past its file
//  [x] a keyboard or pointer that comes after the surfaces; no seat at all
//  [x] the cursor hidden; no idle inhibitor, so the monitor may still sleep
//  [x] text from the glyphs the program passes in: no font needed
//  [x] a key held down repeats at the compositor's rate, after its delay
//  [ ] a page of its own on each output: only the first shows the scene
//  [x] outputs bounded (SurfaceBounds: 16384 real pixels on a side, 2^27 in
//      all, in 64 bits): one past that gets one line and stays black; without
//      wp_viewporter the saver cannot cover it and ends with 1 (tested only
//      that far, with the tests' own compositor)
//  [x] an output with no room for a row of the page (1 x 1) black
//  [x] a frame that cannot be made (no memory for its buffers) left out:
//      input and the quit signals still handled; 30 failed tries over a
//      second end the saver with one line and 1. A key while it lasts ends
//      it too, but its fade fails on: then with 1, not 0
// Layer mode
//  [x] the page in a background layer surface on every output, no input
//  [x] the end on a quit signal or when the compositor closes the surfaces
//  [x] through $WAYLAND_SOCKET when the program that starts it hands one over
// System
//  [x] SIGTERM, SIGINT and SIGHUP as a close
//  [x] the compositor gone: one line on stderr and the exit status 1
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/SaverInput.h"
#include "platform/SteadyClock.h"
#include "platform/posix/QuitSignal.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/WaylandEvents.h"
#include "platform/wayland/WaylandScreen.h"

namespace wayland {

// The saver's surfaces have no window id; the form only keeps this one.
constexpr WindowHandle SurfacesHandle = 1;

// Run mode (the saver full screen) or layer mode (a desktop's background).
class SaverBackend {
 public:
  enum class Mode { Run, Layer };
  // Throws NoDisplay when the compositor lacks what the mode needs.
  SaverBackend(Mode mode, Connection& connection, OsServices& os, RegistryBackend& registry, GlyphSource& glyphs);
  SaverInput& Input() { return events_.Input; }
  WindowHandle Window() const { return SurfacesHandle; }

 private:
  // Before the surfaces: a quit signal while they open is a close, not a kill.
  bool quitSignals_ = (posix::InstallQuitSignals(), true);
  WaylandScreen screen_;
  WaylandEvents events_;
  SteadyClock clock_;

 public:
  Platform Services;
};

}  // namespace wayland
