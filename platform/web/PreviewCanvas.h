// The preview in a small canvas of the page ("preview", 152 x 112 as the
// display settings' preview area): the window system of the preview as far
// as a page has one. The screen is a picture the program gives (the saver's
// last page); the preview's window is the canvas. A page has no message loop
// of the system's to hand it messages: its steps are run by the page's timer.
#pragma once

#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/PreviewWindows.h"

namespace web {

constexpr WindowHandle PreviewHandle = 2;

class PreviewCanvas : public PreviewWindows {
 public:
  PreviewCanvas();

  // What GetDC(0) draws on: the screen as the preview's snapshot takes it.
  PixelBuffer Screen;
  // The preview window's pixels into its canvas, when drawn on since.
  void Flush();

  void RegisterClass(const std::string&, uint32_t, TWindowProc) override {}
  TRect GetWindowRect(WindowHandle window) override;
  WindowHandle CreateWindow(const std::string&, const std::string&, uint32_t, int32_t, int32_t, int32_t, int32_t,
                            WindowHandle) override {
    return PreviewHandle;
  }
  std::unique_ptr<TCanvas> GetDC(WindowHandle window) override;
  // No messages come: the loop would end at once.
  bool GetMessage(TMsg&) override { return false; }
  void TranslateMessage(const TMsg&) override {}
  intptr_t DispatchMessage(const TMsg&) override { return 0; }
  void PostMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override {}
  intptr_t DefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }

 private:
  PixelBuffer window_;
  std::vector<uint32_t> shown_;
  bool changed_ = true;
};

}  // namespace web
