// The preview's window system on X: a child window in a window of another
// program, its Expose and destruction as messages, and the screen's pixels.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/PreviewWindows.h"
#include "platform/posix/PipeEvents.h"

struct _XDisplay;
union _XEvent;

namespace x11 {

// Throws where the screen's pixels are not true colour of 16 or 32 bits, the
// only ones the preview draws in.
void RequirePreviewPixels(_XDisplay* display);

class X11PreviewWindows : public PreviewWindows {
 public:
  X11PreviewWindows(_XDisplay* display, posix::PipeEvents& events, std::function<void()> runHandedOverCalls);

  void RegisterClass(const std::string& className, uint32_t classStyle, TWindowProc windowProc) override;
  // Empty for an id that names no window.
  TRect GetWindowRect(WindowHandle window) override;
  // 0 when the parent names no window.
  WindowHandle CreateWindow(const std::string& className, const std::string& title, uint32_t style, int32_t x,
                            int32_t y, int32_t width, int32_t height, WindowHandle parent) override;
  std::unique_ptr<TCanvas> GetDC(WindowHandle window) override;
  bool GetMessage(TMsg& message) override;
  void TranslateMessage(const TMsg&) override {}
  intptr_t DispatchMessage(const TMsg& message) override;
  void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  intptr_t DefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }

 private:
  // The message an X event stands for; false when it stands for none.
  bool Translate(const _XEvent& event, TMsg& message);

  _XDisplay* display_;
  // The message loop's pass over the calls other threads hand over.
  std::function<void()> runHandedOverCalls_;
  posix::PipeEvents& events_;
  std::map<std::string, TWindowProc> classes_;
  std::map<WindowHandle, TWindowProc> windows_;
  std::deque<TMsg> posted_;
};

}  // namespace x11
