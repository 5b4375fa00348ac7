// The system services through the real Windows calls.
#pragma once

#include "platform/OsServices.h"

namespace win32 {

// Declares the overrides that let code written against OsServices reach window, cursor,
// screen-saver, library and sound calls. A handle obtained from LoadLibrary is what GetProcAddress
// searches and what FreeLibrary gives back, so lookups belong between the two.
class Win32Os : public OsServices {
 public:
  WindowHandle GetForegroundWindow() override;
  bool IsWindow(WindowHandle window) override;
  bool SetForegroundWindow(WindowHandle window) override;
  bool EnableWindow(WindowHandle window, bool enable) override;
  int32_t ShowCursor(bool show) override;
  void SetScreenSaverRunning(bool running) override;
  std::string GetSystemDirectory() override;
  LibraryHandle LoadLibrary(const std::string& path) override;
  void* GetProcAddress(LibraryHandle library, const std::string& name) override;
  void FreeLibrary(LibraryHandle library) override;
  void Beep() override;
};

}  // namespace win32
