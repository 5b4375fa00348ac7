// A stand-in for the display settings' preview area: a window of ours for which
// the saver is started with /p <its handle>. It checks the child window the
// saver makes in it, then closes itself; the saver must then end with 0.
// Wine does not paint a child window into another process's window, so the
// wipe itself is watched in process by backend-probe.
// Usage: preview-host <korvane.scr>; exit 0 when all of that held.
#include <windows.h>

#include <cstdio>
#include <string>

#include "MessagePump.h"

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

  std::string command = "\"" + std::string(argv[1]) + "\" /p " + std::to_string(reinterpret_cast<uintptr_t>(window));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::printf("FAILED: cannot start %s\n", command.c_str());
    return 1;
  }

  HWND child = nullptr;
  WaitUntil(
      [&] { return (child = FindWindowExW(window, nullptr, L"Quorin2ScreenSaverPreview", L"Joviant")) != nullptr; });
  bool ok = Check(child != nullptr, "a child \"Joviant\" of class \"Quorin2ScreenSaverPreview\" in our window");
  if (child) {
    // Found the moment it exists: its creation finishes with it shown.
    const LONG wanted = WS_CHILD | WS_VISIBLE | WS_DISABLED;
    WaitUntil([&] { return (GetWindowLongW(child, GWL_STYLE) & wanted) == wanted; });
    ok &= Check((GetWindowLongW(child, GWL_STYLE) & wanted) == wanted, "WS_CHILD | WS_VISIBLE | WS_DISABLED");
    RECT area{};
    GetWindowRect(child, &area);
    ok &= Check(area.left == 40 && area.top == 40 && area.right - area.left == AreaWidth &&
                    area.bottom - area.top == AreaHeight,
                "the child covers our window");
    ok &= Check((GetClassLongW(child, GCL_STYLE) & CS_PARENTDC) != 0, "class style CS_PARENTDC");
    ok &= Check(GetClassLongPtrW(child, GCLP_HCURSOR) == 0, "no class cursor");
    ok &= Check(GetClassLongPtrW(child, GCLP_HBRBACKGROUND) == 0, "no background brush");
    // The saver's window answers, so its loop runs; then the display settings
    // close the preview.
    bool answered = true;
    for (int trip = 0; trip < 3 && answered; ++trip) {
      DWORD_PTR answer = 0;
      answered = SendMessageTimeoutW(child, WM_NULL, 0, 0, SMTO_NORMAL, Deadline, &answer) != 0;
    }
    ok &= Check(answered && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT,
                "the saver runs while the child is there");
  }

  DestroyWindow(window);
  const bool ended = WaitForEnd(process.hProcess, Deadline);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (!ended) TerminateProcess(process.hProcess, 1);
  ok &= Check(ended, "the saver ends when our window is destroyed");
  ok &= Check(ended && exitCode == 0, "with exit code 0");
  return ok ? 0 : 1;
}
