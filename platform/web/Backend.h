// The web backend: the saver in a browser's page, built with emscripten. The
// page's script is ours (Browser.*); no toolkit or port stands between.
//
// Display
//  [x] the 640 x 480 page through its palette into a canvas of its own size,
//      shown at the largest whole multiple that fits the window (PlacePage,
//      in real pixels), sharp (image-rendering: pixelated), black around it
//  [x] a step every 1/60 s (FramePacer) on requestAnimationFrame, whatever
//      the display's rate; every present waits for a blank of that clock, so
//      fades show one step a blank
//  [x] full screen on a key or a press, where the browser allows it (it
//      needs a gesture); left when the saver has ended
// Events
//  [x] keys as the desktops read them (KeyMeaning: the symbol X11 gives the
//      key, the character it types), presses, releases, moves (one a turn)
//  [x] a tab in the background as the activation lost: the browser stops
//      the animation frames, and on its return the display is restored
//  [ ] no window of the system's own to ask for a password
// Registry
//  [x] localStorage, one item a key, the values in the registry editor's text
// System
//  [x] the cursor hidden over the page while the saver runs
//  [ ] no beep, no libraries, no screen-saver state: a page has none
// Dialog and preview
//  [x] the form design as HTML elements over the page (ConfigDialog.h)
//  [x] the preview's window as a small canvas, the screen a picture the
//      program gives (PreviewCanvas.h)
//  [ ] no message loop of the system's for the preview: the program paces
//      its steps with the page's timer
#pragma once

#include <functional>

#include "platform/Platform.h"
#include "platform/SteadyClock.h"
#include "platform/web/CanvasPresenter.h"
#include "platform/web/PageEvents.h"
#include "platform/web/PageOs.h"
#include "platform/web/StorageRegistry.h"

namespace web {

// The page has no window handle; the form only keeps this one.
constexpr WindowHandle PageHandle = 1;

class Backend {
 public:
  explicit Backend(GlyphSource& glyphs);
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // On every blank of the scene's clock: the next page waiting is shown, or,
  // with none, turn runs (one turn of the message loop) and its page is. Once
  // turn returns false the pages still waiting are shown, then ended runs.
  // The saver takes the page's input meanwhile.
  void RunBlanks(std::function<bool()> turn, std::function<void()> ended);

  CanvasPresenter Display;
  PageEvents Events;
  PageOs Os;
  StorageRegistry Registry;
  SteadyClock Clock;
  Platform Services;
};

}  // namespace web
