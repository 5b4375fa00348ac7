// The preview's window system on Windows: the real window class, child window,
// message queue and device contexts.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/EventSource.h"
#include "platform/PreviewWindows.h"
#include "platform/win32/Win32.h"

namespace win32 {

// The loop's wake-ups only: the preview's messages are read by GetMessage.
class WakeEvents : public EventSource {
 public:
  WakeEvents();
  ~WakeEvents() override;
  WakeEvents(const WakeEvents&) = delete;
  WakeEvents& operator=(const WakeEvents&) = delete;

  void Poll() override {}
  // Also returns when a message arrives.
  void Wait(int64_t timeoutMs) override;
  void Wake() override;

 private:
  HANDLE wake_;
};

class Win32PreviewWindows : public PreviewWindows {
 public:
  Win32PreviewWindows(WakeEvents& events, std::function<void()> runHandedOverCalls);

  void RegisterClass(const std::string& className, uint32_t classStyle, TWindowProc windowProc) override;
  TRect GetWindowRect(WindowHandle window) override;
  WindowHandle CreateWindow(const std::string& className, const std::string& title, uint32_t style, int32_t x,
                            int32_t y, int32_t width, int32_t height, WindowHandle parent) override;
  std::unique_ptr<TCanvas> GetDC(WindowHandle window) override;
  bool GetMessage(TMsg& message) override;
  void TranslateMessage(const TMsg& message) override;
  intptr_t DispatchMessage(const TMsg& message) override;
  void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  static LRESULT CALLBACK ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The message loop's pass over the calls other threads hand over.
  std::function<void()> runHandedOverCalls_;
  WakeEvents& events_;
};

}  // namespace win32
