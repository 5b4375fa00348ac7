// The system's headers for the Windows backend, with the macros that would
// rename our own functions taken away, and UTF-8 <-> UTF-16 conversion.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>

// Our interfaces use these names for methods and colour helpers; we call the
// W functions by their full names.
#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
#undef LoadLibrary
#undef GetSystemDirectory
#undef CreateWindow
#undef RegisterClass
#undef GetMessage
#undef DispatchMessage
#undef PostMessage
#undef DefWindowProc
#undef SC_SCREENSAVE

#include <string>
#include <string_view>

namespace win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// 32-bit handles travel as WindowHandle; on this system they are the same bits.
inline HWND ToHwnd(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }
inline uint32_t ToHandle(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// The window procedure of a class whose windows each belong to one Owner: the
// owner comes as the creation parameter, gets its window_ set at once and
// takes every message from then on through OnMessage.
template <typename Owner>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->OnMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32
