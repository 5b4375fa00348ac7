// The window system as the preview uses it: a window class, one child window,
// its messages and the screen's pixels. The X11 and Win32 backends implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/OsServices.h"
#include "platform/Rtl.h"

// The system's own numbers; a backend that includes the system's headers
// already has them as macros.
#ifndef WM_DESTROY
inline constexpr uint32_t WM_DESTROY = 0x0002;
#endif
#ifndef WM_PAINT
inline constexpr uint32_t WM_PAINT = 0x000F;
#endif
#ifndef WM_CLOSE
inline constexpr uint32_t WM_CLOSE = 0x0010;
#endif
#ifndef WM_QUIT
inline constexpr uint32_t WM_QUIT = 0x0012;
#endif
#ifndef CS_PARENTDC
inline constexpr uint32_t CS_PARENTDC = 0x0080;
#endif
#ifndef WS_CHILD
inline constexpr uint32_t WS_CHILD = 0x40000000;
#endif
#ifndef WS_VISIBLE
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
#endif
#ifndef WS_DISABLED
inline constexpr uint32_t WS_DISABLED = 0x08000000;
#endif

struct TMsg {
  WindowHandle Window = 0;
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
};

using TWindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class PreviewWindows {
 public:
  virtual ~PreviewWindows() = default;

  // No extra bytes, no icon, cursor, background brush or menu.
  virtual void RegisterClass(const std::string& className, uint32_t classStyle, TWindowProc windowProc) = 0;
  // The window's rectangle in screen coordinates.
  virtual TRect GetWindowRect(WindowHandle window) = 0;
  // No menu and no creation data; 0 when no window could be made.
  virtual WindowHandle CreateWindow(const std::string& className, const std::string& title, uint32_t style, int32_t x,
                                    int32_t y, int32_t width, int32_t height, WindowHandle parent) = 0;
  // A canvas on the window's pixels, or on the whole screen for window 0;
  // dropping it releases the device context.
  virtual std::unique_ptr<TCanvas> GetDC(WindowHandle window) = 0;

  // Waits for the next message of this thread's windows and returns false for
  // WM_QUIT. While it waits, the calls other threads hand over with
  // Synchronize run, as the system's sent messages would.
  virtual bool GetMessage(TMsg& message) = 0;
  virtual void TranslateMessage(const TMsg& message) = 0;
  // Hands the message to its window's procedure and returns its result.
  virtual intptr_t DispatchMessage(const TMsg& message) = 0;
  virtual void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // The system's default answer: for WM_PAINT it validates the window.
  virtual intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};
