// A stand-in for the display settings' preview area: a window of ours for which
// the saver is started with /p <its handle>. It checks the child window the
// saver makes in it, then closes itself; the saver must then end with 0.
// Wine does not paint a child window into another process's window, so the
// wipe itself is watched in process by backend-probe.
// Usage: preview-host <korvane.scr>; exit 0 when all of that held.
#include <windows.h>

#include "MessagePump.h"

#include <cstdio>
#include <string>

namespace {

constexpr int AreaWidth = 152, AreaHeight = 112;


bool Check(bool condition, const char* what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  return condition;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: preview-host <korvane.scr>\n");
    return 2;
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"KorvanePreviewHost";
  RegisterClassW(&windowClass);
  // Frameless, as the preview area is: the saver sizes its child to our window.
  HWND window = CreateWindowW(L"KorvanePreviewHost", L"preview host", WS_POPUP | WS_VISIBLE, 40, 40, AreaWidth,
                              AreaHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
  Pump(200);

  std::string command = "\"" + std::string(argv[1]) + "\" /p " + std::to_string(reinterpret_cast<uintptr_t>(window));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::printf("FAILED: cannot start %s\n", command.c_str());
    return 1;
  }

  HWND child = nullptr;
  for (int look = 0; look < 300 && !child; ++look) {
    Pump(100);
    child = FindWindowExW(window, nullptr, L"Quorin2ScreenSaverPreview", L"Joviant");
  }
  bool ok = Check(child != nullptr, "a child \"Joviant\" of class \"Quorin2ScreenSaverPreview\" in our window");
  if (child) {
    // Found the moment it exists: let its creation finish before reading its styles.
    Pump(300);
    const LONG wanted = WS_CHILD | WS_VISIBLE | WS_DISABLED;
    ok &= Check((GetWindowLongW(child, GWL_STYLE) & wanted) == wanted, "WS_CHILD | WS_VISIBLE | WS_DISABLED");
    RECT area{};
    GetWindowRect(child, &area);
    ok &= Check(area.left == 40 && area.top == 40 && area.right - area.left == AreaWidth &&
                    area.bottom - area.top == AreaHeight,
                "the child covers our window");
    ok &= Check((GetClassLongW(child, GCL_STYLE) & CS_PARENTDC) != 0, "class style CS_PARENTDC");
    ok &= Check(GetClassLongPtrW(child, GCLP_HCURSOR) == 0, "no class cursor");
    ok &= Check(GetClassLongPtrW(child, GCLP_HBRBACKGROUND) == 0, "no background brush");
    // A while of the wipe, then the display settings close the preview.
    Pump(1000);
    ok &= Check(WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT, "the saver runs while the child is there");
  }

  DestroyWindow(window);
  const bool ended = WaitForEnd(process.hProcess, 30000);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (!ended) TerminateProcess(process.hProcess, 1);
  ok &= Check(ended, "the saver ends when our window is destroyed");
  ok &= Check(ended && exitCode == 0, "with exit code 0");
  return ok ? 0 : 1;
}
