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

}  // namespace win32
