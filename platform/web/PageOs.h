// The system services as a web page has them: the cursor over the page, and
// no other windows, libraries or screen-saver state to tell.
#pragma once

#include "platform/OsServices.h"

namespace web {

class PageOs : public OsServices {
 public:
  WindowHandle GetForegroundWindow() override { return 0; }
  bool IsWindow(WindowHandle) override { return false; }
  bool SetForegroundWindow(WindowHandle) override { return false; }
  bool EnableWindow(WindowHandle, bool) override { return false; }
  // Hidden while the count is below 0, as the system's cursor.
  int32_t ShowCursor(bool show) override;
  // Each run of the saver in the page stands for a process of its own.
  void NewProgram();
  void SetScreenSaverRunning(bool) override {}
  std::string GetSystemDirectory() override { return ""; }
  // A page loads no libraries: the password check finds none and lets the saver end.
  LibraryHandle LoadLibrary(const std::string&) override { return nullptr; }
  void* GetProcAddress(LibraryHandle, const std::string&) override { return nullptr; }
  void FreeLibrary(LibraryHandle) override {}
  // A page has no beep of its own.
  void Beep() override {}

 private:
  int32_t cursorCount_ = 0;
};

}  // namespace web
