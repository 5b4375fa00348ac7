// The part of a window that its screen can show. A window may be far larger
// than the screen (X allows 32767 x 32767 anywhere): what is drawn and kept
// for it is bounded by this part, never by its size.
#pragma once

#include <cstdint>

#include "platform/OsServices.h"
#include "platform/Rtl.h"

struct _XDisplay;

namespace x11 {

// The window of that size cut to its root window, in the window's pixels;
// all of it where that cannot be told (the window has gone).
TRect OnScreen(_XDisplay* display, WindowHandle window, int32_t width, int32_t height);

}  // namespace x11
