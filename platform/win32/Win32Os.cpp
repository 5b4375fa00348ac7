/*
 * Passes the application's system calls on to Windows, converting handles, strings and BOOLs on
 * the way. The leading :: matters where a method shares its name with the system function: without
 * it the method would be found instead.
 */
#include "platform/win32/Win32Os.h"

#include "platform/win32/Win32.h"

namespace win32 {

WindowHandle Win32Os::GetForegroundWindow() { return ToHandle(::GetForegroundWindow()); }

bool Win32Os::IsWindow(WindowHandle window) { return window != 0 && ::IsWindow(ToHwnd(window)) != FALSE; }

bool Win32Os::SetForegroundWindow(WindowHandle window) { return ::SetForegroundWindow(ToHwnd(window)) != FALSE; }

bool Win32Os::EnableWindow(WindowHandle window, bool enable) {
  // The result tells whether the window was disabled before, not whether the call succeeded.
  return ::EnableWindow(ToHwnd(window), enable ? TRUE : FALSE) != FALSE;
}

// Returns the new display count; the cursor shows while it is 0 or more, so hides and shows must
// balance.
int32_t Win32Os::ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

void Win32Os::SetScreenSaverRunning(bool running) {
  BOOL previous = FALSE;
  SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
}

std::string Win32Os::GetSystemDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  // A result above the buffer size is the size needed, not a length written.
  return length == 0 || length > MAX_PATH ? std::string() : Utf8(std::wstring_view(path, length));
}

LibraryHandle Win32Os::LoadLibrary(const std::string& path) {
  return reinterpret_cast<LibraryHandle>(LoadLibraryW(Wide(path).c_str()));
}

void* Win32Os::GetProcAddress(LibraryHandle library, const std::string& name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
}

void Win32Os::FreeLibrary(LibraryHandle library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

void Win32Os::Beep() { MessageBeep(MB_OK); }

}  // namespace win32
