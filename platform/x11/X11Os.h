// The system services on an X11 desktop, and on Wayland through XWayland where
// it is there. Windows' system libraries exist nowhere here, so none ever loads.
#pragma once

#include <cstdint>
#include <map>

#include "platform/OsServices.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SaverWindows.h"

namespace x11 {

class X11Os : public OsServices {
 public:
  // x may be null (no display): window questions then answer 0 and false.
  explicit X11Os(X11Connection* x) : x_(x) {}

  WindowHandle GetForegroundWindow() override;
  bool IsWindow(WindowHandle window) override;
  bool SetForegroundWindow(WindowHandle window) override;
  // X has no disabled windows: the dialog makes its owner's transient parent
  // modal instead. Only the state is kept, for the answer.
  bool EnableWindow(WindowHandle window, bool enable) override;
  // Over the saver's windows, once they are named here.
  int32_t ShowCursor(bool show) override;
  void ShowCursorOver(X11SaverWindows* windows) { saverWindows_ = windows; }
  // Nothing to tell: the display's own blanking and power management stay free
  // to turn the monitor off behind a running saver, as they would on Windows.
  void SetScreenSaverRunning(bool) override {}
  std::string GetSystemDirectory() override { return ""; }
  LibraryHandle LoadLibrary(const std::string&) override { return nullptr; }
  void* GetProcAddress(LibraryHandle, const std::string&) override { return nullptr; }
  void FreeLibrary(LibraryHandle) override {}
  void Beep() override;

 private:
  X11Connection* x_;
  X11SaverWindows* saverWindows_ = nullptr;
  int32_t cursorCount_ = 0;
  std::map<WindowHandle, bool> disabled_;
};

}  // namespace x11
