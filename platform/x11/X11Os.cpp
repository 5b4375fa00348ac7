#include "platform/x11/X11Os.h"

#include <cstdio>

namespace x11 {

WindowHandle X11Os::GetForegroundWindow() { return x_ ? x_->ActiveWindow() : 0; }

bool X11Os::IsWindow(WindowHandle window) { return x_ && x_->Exists(window); }

bool X11Os::SetForegroundWindow(WindowHandle window) { return x_ && x_->Activate(window); }

bool X11Os::EnableWindow(WindowHandle window, bool enable) {
  const bool wasDisabled = disabled_[window];
  disabled_[window] = !enable;
  return wasDisabled;
}

int32_t X11Os::ShowCursor(bool show) {
  // A count, as Windows keeps it: the cursor shows while it is 0 or more.
  cursorCount_ += show ? 1 : -1;
  if (saverWindows_) saverWindows_->ShowCursor(cursorCount_ >= 0);
  return cursorCount_;
}

void X11Os::Beep() {
  if (x_) {
    x_->Bell();
  } else {
    std::fputc('\a', stderr);
  }
}

}  // namespace x11
