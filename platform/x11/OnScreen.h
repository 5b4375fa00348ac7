// The part of a window that its screen can show. A window may be far larger
// than the screen (X allows 32767 x 32767 anywhere): what is drawn and kept
// for it is bounded by this part, never by its size.
#pragma once

#include <cstdint>

#include "platform/OsServices.h"
#include "platform/Rtl.h"

struct _XDisplay;

namespace x11 {

struct ScreenPart {
  TRect Part;        // the window cut to its root window, in the window's pixels
  bool Fits = true;  // the window is no wider and no taller than its screen
};

// Where a window of that size is on its screen; all of it, fitting, where that
// cannot be told (the window has gone).
ScreenPart OnScreen(_XDisplay* display, WindowHandle window, int32_t width, int32_t height);

}  // namespace x11
