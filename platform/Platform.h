// The seams a program runs on, gathered by the backend that provides them.
//
// Each seam is one interface in a header of its own; every backend (x11,
// wayland, gtk, win32, headless) implements those its modes need. Who calls
// each, and when:
//
//   Presenter        DGCScreen, at every flip and every step of a fade: show
//                    the 8-bit page through the palette at the next blank.
//   EventSource      TApplication's message loop, every turn: Poll the window
//                    system, Wait until an event, a timer or a Wake.
//   Clock            TApplication, for its timers: the real one, or the
//                    simulator's that the blanks advance.
//   RegistryBackend  TRegistry, under the speed store and the dialog: typed
//                    values under HKEY_CURRENT_USER.
//   OsServices       the form and the shell: foreground window, cursor,
//                    saver-running state, system libraries, beep.
//   GlyphSource      DGCCanvas's glyph cache, the first time it draws a
//                    character at a size.
//   SaverInput       filled by a backend's events, pointed by the program at
//                    the form's key, mouse, activation and close handlers.
//   ConfigView       the dialog's window, which the shell's savConf drives.
//   PreviewWindows   the preview's thread and wipe, in another program's window.
//
// The other headers here are portable helpers the backends share: page
// placement and scaling (PageImage, PixelFormat), the frame pacer and the
// monotonic clock (FramePacer, SteadyClock), window input's ordering
// (WindowInput, KeyMeaning), the registry's text format (RegistryText), text
// encodings, the runtime (Rtl, Graphics) and CRC-32.
#pragma once

#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/GlyphSource.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/RegistryBackend.h"

struct Platform {
  OsServices& Os;
  RegistryBackend& Registry;
  Presenter& Display;
  GlyphSource& Glyphs;
  Clock& Time;
  EventSource& Events;
};
