// The operating-system services the program uses, as one interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 32-bit window handles; 0 means none.
using WindowHandle = uint32_t;
// A loaded system library; nullptr means it did not load.
using LibraryHandle = void*;

#if defined(_WIN32) && !defined(_WIN64)
#define KORVANE_WINAPI __stdcall
#else
#define KORVANE_WINAPI
#endif

// MPR.DLL "PwdChangePasswordA"(provider, owner, 0, 0).
using TPwdChangePasswordA = uint32_t(KORVANE_WINAPI*)(const char* provider, WindowHandle owner, uint32_t reserved1,
                                                      uint32_t reserved2);
// PASSWORD.CPL "VerifyScreenSavePwd"(window): non-zero when the password was right.
using TVerifyScreenSavePwd = int32_t(KORVANE_WINAPI*)(WindowHandle window);

class OsServices {
 public:
  virtual ~OsServices() = default;

  virtual WindowHandle GetForegroundWindow() = 0;
  // Whether the handle names a window that exists now.
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool SetForegroundWindow(WindowHandle window) = 0;
  virtual bool EnableWindow(WindowHandle window, bool enable) = 0;
  // The show count after the change, as the system keeps it.
  virtual int32_t ShowCursor(bool show) = 0;
  // SystemParametersInfo(SPI_SETSCREENSAVERRUNNING): tells the desktop a saver runs.
  virtual void SetScreenSaverRunning(bool running) = 0;
  // The system directory, as GetSystemDirectory gives it (may lack a final "\").
  virtual std::string GetSystemDirectory() = 0;
  virtual LibraryHandle LoadLibrary(const std::string& path) = 0;
  virtual void* GetProcAddress(LibraryHandle library, const std::string& name) = 0;
  virtual void FreeLibrary(LibraryHandle library) = 0;
  virtual void Beep() = 0;
};

// Where a file goes when the system gives no directory: the password check
// has always looked in the root ("\PASSWORD.CPL"), the password change gives
// the bare name for the system to search.
enum class EmptySystemDirectory { Root, SearchPath };

// A file of the system directory: the directory, a "\" unless it ends in one,
// then the file's name.
inline std::string SystemFilePath(std::string directory, std::string_view fileName, EmptySystemDirectory empty) {
  if (directory.empty() ? empty == EmptySystemDirectory::Root : directory.back() != '\\') directory += '\\';
  directory += fileName;
  return directory;
}
