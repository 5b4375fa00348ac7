// The saver's window: topmost and border-less over the whole virtual screen,
// following each change of the display mode, the page scaled with its aspect
// kept on the primary monitor, black elsewhere, shown by GDI at the desktop's
// own mode, a step every 1/60 s on the compositor's frame nearest it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/FramePacer.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/Rtl.h"
#include "platform/SaverInput.h"
#include "platform/win32/Win32.h"

namespace win32 {

class SaverScreen : public Presenter {
 public:
  explicit SaverScreen(const wchar_t* caption);
  ~SaverScreen() override;
  SaverScreen(const SaverScreen&) = delete;
  SaverScreen& operator=(const SaverScreen&) = delete;

  SaverInput Input;
  WindowHandle Handle() const { return ToHandle(window_); }

  void Present(const PageView& page, const TPaletteEntries& palette) override;

 private:
  template <typename Owner>
  friend LRESULT CALLBACK win32::OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void WaitForBlank();
  void Draw(HDC dc, bool wholeWindow);

  HWND window_ = nullptr;
  // Page pixels and palette last shown, for repainting.
  std::vector<uint8_t> page_;
  int32_t pageWidth_ = 0, pageHeight_ = 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } bitmap_{};
  bool firstPresent_ = true;

  // Pacing: a waitable timer on the scene's 60 Hz clock, then the compositor's
  // next frame where composition runs.
  using DwmFlushCall = HRESULT(WINAPI*)();
  HMODULE dwm_ = nullptr;
  DwmFlushCall dwmFlush_ = nullptr;
  HANDLE timer_ = nullptr;
  FramePacer pacer_;  // in performance-counter ticks
};

}  // namespace win32
