// Checks of the Windows backend under Wine that need a program of their own:
//   wine-probe wipe        the preview in this process: the wipe on the screen
//   wine-probe canvases    the preview's window and screen canvases
//   wine-probe saver       the running saver's window: topmost over the whole
//                          virtual screen, SC_SCREENSAVE answered with 1
//   wine-probe activation  the running saver fades out and goes when a window
//                          of another program takes the activation
//   wine-probe tab         the running saver: a posted Tab character leaves it
//                          running with its scene, then 'x' is posted
//   wine-probe taken       the running saver has taken every input sent to it
//                          before, and runs on with its scene
//   wine-probe ready CLASS a window of that class is in the foreground with the
//                          keyboard's focus in it, and has taken its messages
//   wine-probe fade        the running saver: 'x' is posted, and the screen
//                          fades to black before the window goes
//   wine-probe kept        the running saver: 'x' is posted, the password check
//                          is asked (LOG names it) and the scene goes on
//   wine-probe owner SCR HOW  the dialog is owned by the window in the
//                          foreground (HOW "/c", or "none": no argument), or
//                          by the window it names ("/c:" and its handle), which
//                          is disabled until it closes
//   wine-probe display-change SCR  SCR /s while the display mode changes (in
//                          a desktop whose modes can change), from 800x600 up
//                          and back: its window and its page follow each mode
//   wine-probe resources SCR COPYRIGHT  the description string 1, the icon
//                          and the version information's copyright in SCR
// Exit code 0 when every check held.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/PageImage.h"
#include "platform/SteadyClock.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Os.h"
#include "platform/win32/Win32Preview.h"
#include "platform/win32/Win32Registry.h"
#include "shell/Preview.h"
#include "shell/Startup.h"

// Last: its <windows.h> must come after Win32.h has taken away the macros
// that would rename the methods of our interfaces.
#include "MessagePump.h"

namespace {

bool Check(bool condition, const char* what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  return condition;
}

COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return pixel;
}

// A window of one colour, not yet shown.
HWND HiddenWindow(COLORREF colour, int x, int y, int width, int height) {
  static int classes = 0;
  wchar_t name[32];
  wsprintfW(name, L"KorvaneProbe%d", ++classes);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = CreateSolidBrush(colour);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
  return CreateWindowW(name, L"probe", WS_POPUP, x, y, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

HWND SolidWindow(COLORREF colour, int x, int y, int width, int height) {
  HWND window = HiddenWindow(colour, x, y, width, height);
  ShowWindow(window, SW_SHOW);
  // Shown once its middle has the colour on the screen.
  WaitUntil([&] { return ScreenPixel(x + width / 2, y + height / 2) == colour; });
  return window;
}

// The screen's pixels in a rectangle, 0x00RRGGBB, in one copy.
std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
  GdiFlush();
  std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The program's services with the preview's event source, as korvane.scr has them.
struct PreviewServices {
  win32::Win32Os Os;
  win32::Win32Registry Registry;
  headless::SimClock Unused;
  headless::MemoryPresenter NoPage{Unused};
  headless::BoxGlyphs NoGlyphs;
  SteadyClock Clock;
  win32::WakeEvents Events;
  Platform Services{Os, Registry, NoPage, NoGlyphs, Clock, Events};
};

// ---- preview --------------------------------------------------------------

constexpr int AreaX = 100, AreaY = 100, AreaWidth = 152, AreaHeight = 112;
struct WipeSeen {
  int looks = 0, red = 0, black = 0;
} wipe;

LRESULT CALLBACK AreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    const std::vector<uint32_t> pixels = ScreenPixels(AreaX, AreaY, AreaWidth, AreaHeight);
    const auto red = std::count(pixels.begin(), pixels.end(), 0xFF0000u);
    const auto black = std::count(pixels.begin(), pixels.end(), 0x000000u);
    wipe.red = std::max(wipe.red, int(red));
    wipe.black = std::max(wipe.black, int(black));
    // The display settings close the preview once it has been seen working.
    if (++wipe.looks >= int(Deadline / 100) || (wipe.red > 0 && wipe.black > AreaWidth * AreaHeight / 4))
      DestroyWindow(window);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Preview() {
  // A white desktop, so that the snapshot is white and black comes from the sweep alone.
  HWND desktop = SolidWindow(RGB(255, 255, 255), 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = AreaProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = L"KorvaneProbeArea";
  RegisterClassW(&windowClass);
  HWND area = CreateWindowW(L"KorvaneProbeArea", L"area", WS_POPUP | WS_VISIBLE, AreaX, AreaY, AreaWidth, AreaHeight,
                            nullptr, nullptr, windowClass.hInstance, nullptr);
  bool ok = Check(WaitUntil([] { return ScreenPixel(AreaX + 5, AreaY + 5) == RGB(255, 255, 255); }),
                  "the area shows white before the preview");
  SetTimer(area, 1, 100, nullptr);

  PreviewServices services;
  TApplication application(services.Services);
  win32::Win32PreviewWindows windows(services.Events, [&application] { application.ProcessMessages(); });
  ParentWindow = win32::ToHandle(area);
  RunPreview(application, windows);

  DestroyWindow(desktop);
  std::printf("looks %d, red %d, black %d\n", wipe.looks, wipe.red, wipe.black);
  ok &= Check(wipe.red > 0, "the red line crosses the area");
  ok &= Check(wipe.black > AreaWidth * AreaHeight / 4, "the sweep leaves black behind");
  ok &= Check(!IsWindow(area) && !PreviewThread, "the preview ends with its window, the thread gone");
  return ok;
}

// ---- canvases -------------------------------------------------------------

bool Canvases() {
  PreviewServices services;
  TApplication application(services.Services);
  win32::Win32PreviewWindows windows(services.Events, [&application] { application.ProcessMessages(); });

  const COLORREF teal = RGB(0, 128, 128);
  HWND marker = SolidWindow(teal, 300, 200, 40, 30);
  std::unique_ptr<TCanvas> screen = windows.GetDC(0);
  bool ok = Check(
      screen && screen->Width() == GetSystemMetrics(SM_CXSCREEN) && screen->Height() == GetSystemMetrics(SM_CYSCREEN),
      "the screen canvas has the screen's size");
  ok &= Check(screen && screen->Pixel(310, 210) == clTeal, "the screen canvas holds what the screen shows");
  DestroyWindow(marker);

  HWND target = SolidWindow(RGB(255, 255, 255), 400, 300, 64, 48);
  std::unique_ptr<TCanvas> canvas = windows.GetDC(win32::ToHandle(target));
  ok &= Check(canvas && canvas->Width() == 64 && canvas->Height() == 48, "a window's canvas has its client size");
  if (canvas) {
    canvas->Brush.Color = clRed;
    canvas->FillRect(Rect(0, 0, 32, 48));
    canvas->Pen.Color = clBlue;
    canvas->MoveTo(40, 10);
    canvas->LineTo(60, 10);
  }
  ok &=
      Check(WaitUntil([] { return ScreenPixel(410, 320) == RGB(255, 0, 0); }), "a filled rectangle reaches the window");
  ok &= Check(WaitUntil([] { return ScreenPixel(450, 310) == RGB(0, 0, 255); }), "a line reaches the window");
  ok &= Check(ScreenPixel(450, 330) == RGB(255, 255, 255), "what was not drawn stays as it was");
  canvas.reset();
  DestroyWindow(target);
  return ok;
}

// ---- the running saver ------------------------------------------------------

HWND FindSaver() {
  HWND saver = nullptr;
  for (int look = 0; look < 300 && !saver; ++look) {
    saver = FindWindowW(L"TKORVANE", L"KORVANE");
    if (!saver) Sleep(100);
  }
  return saver;
}

bool SaverRunning() {
  BOOL running = FALSE;
  SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
  return running != FALSE;
}

std::vector<uint32_t> Screen() {
  return ScreenPixels(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Whether the screen changes before the deadline.
bool Animating() {
  const std::vector<uint32_t> before = Screen();
  return WaitUntil([&] { return Screen() != before; });
}

// Returns once the saver has dealt with every message posted to it before:
// each sent message is answered at the saver's next look at its queue, and
// the saver takes what waits there before it looks again.
bool Settled(HWND saver) {
  for (int trip = 0; trip < 5; ++trip) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(saver, WM_NULL, 0, 0, SMTO_NORMAL, Deadline, &answer)) return false;
  }
  return true;
}

bool Saver() {
  HWND saver = FindSaver();
  bool ok = Check(saver != nullptr, "the saver's window \"KORVANE\"");
  if (!saver) return false;
  ok &= Check((GetWindowLongW(saver, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "topmost");
  ok &= Check((GetWindowLongW(saver, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME)) == 0, "border-less");
  RECT rect{};
  GetWindowRect(saver, &rect);
  ok &= Check(rect.left == GetSystemMetrics(SM_XVIRTUALSCREEN) && rect.top == GetSystemMetrics(SM_YVIRTUALSCREEN) &&
                  rect.right - rect.left == GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
                  rect.bottom - rect.top == GetSystemMetrics(SM_CYVIRTUALSCREEN),
              "over the whole virtual screen");
  DWORD_PTR answer = 0;
  const bool answered =
      SendMessageTimeoutW(saver, WM_SYSCOMMAND, 0xF140, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;  // SC_SCREENSAVE
  ok &= Check(answered && answer == 1, "SC_SCREENSAVE is answered with 1");
  ok &= Check(SaverRunning(), "the system is told that a saver runs");
  return ok;
}

// ---- keys and the exit ---------------------------------------------------------

bool Tab() {
  HWND saver = FindSaver();
  if (!Check(saver != nullptr, "the saver's window \"KORVANE\"")) return false;
  PostMessageW(saver, WM_CHAR, '\t', 0);
  bool ok = Check(Settled(saver), "the saver takes its messages");
  ok &= Check(IsWindow(saver) && SaverRunning(), "Tab leaves the saver running");
  ok &= Check(Animating(), "and its scene moving");
  PostMessageW(saver, WM_CHAR, 'x', 0);
  return ok;
}

// Input comes through the window system from outside; once every message before
// has been dealt with, the saver must still run (an exit request tells the
// system at once that it no longer does) and draw its scene.
bool Taken() {
  HWND saver = FindSaver();
  if (!Check(saver != nullptr, "the saver's window \"KORVANE\"")) return false;
  bool ok = Check(Settled(saver), "the saver takes its messages");
  ok &= Check(IsWindow(saver) && SaverRunning(), "the input leaves the saver running");
  ok &= Check(Animating(), "and its scene moving");
  return ok;
}

// The screen's brightness, the sum of all channels over a grid of points.
uint64_t Brightness() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  uint64_t sum = 0;
  for (const uint32_t pixel : ScreenPixels(0, 0, width, height))
    sum += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF);
  return sum;
}

// After an exit request: the screen, as bright as scene before, fades to black
// while the saver's window is still there, and then the window goes.
bool FadesAndGoes(HWND saver, uint64_t scene) {
  // Between the scene and black while the window is still there.
  bool dimmed = false, black = false;
  for (const DWORD end = GetTickCount() + Deadline; int(end - GetTickCount()) > 0 && IsWindow(saver);) {
    const uint64_t now = Brightness();
    if (!IsWindow(saver)) break;
    dimmed |= now > 0 && now * 10 < scene * 8;
    // The last steps: a look may miss the very last before the window goes.
    black |= now * 20 < scene;
    Sleep(20);
  }
  std::printf("brightness of the scene %llu\n", static_cast<unsigned long long>(scene));
  bool ok = Check(scene > 0, "the scene lights the screen");
  ok &= Check(dimmed, "the screen dims before the window goes");
  ok &= Check(black, "down to black");
  ok &= Check(!IsWindow(saver), "then the window goes");
  return ok;
}

bool Fade() {
  HWND saver = FindSaver();
  if (!Check(saver != nullptr, "the saver's window \"KORVANE\"")) return false;
  const uint64_t scene = Brightness();
  PostMessageW(saver, WM_CHAR, 'x', 0);
  return FadesAndGoes(saver, scene);
}

// LOG is the password library's record; its last line must name a check of
// the saver's window.
bool Kept(const char* log) {
  HWND saver = FindSaver();
  if (!Check(saver != nullptr, "the saver's window \"KORVANE\"")) return false;
  PostMessageW(saver, WM_CHAR, 'x', 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "verify %lu\n", static_cast<unsigned long>(win32::ToHandle(saver)));
  std::string record;
  for (const DWORD end = GetTickCount() + Deadline; int(end - GetTickCount()) > 0 && record != expected;) {
    if (FILE* file = std::fopen(log, "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, file)) record = line;
      std::fclose(file);
    }
    if (record != expected) Sleep(50);
  }
  std::printf("last record: %s", record.c_str());
  bool ok = Check(record == expected, "the password check is asked about the saver's window");
  ok &= Check(Settled(saver), "the saver takes its messages");
  ok &= Check(IsWindow(saver) && SaverRunning(), "a wrong password leaves the saver running");
  ok &= Check(Animating(), "and its scene moving");
  return ok;
}

// ---- activation ---------------------------------------------------------------

// A window of another program's in front would take the keys: the saver ends.
bool Activation() {
  HWND saver = FindSaver();
  if (!Check(saver != nullptr, "the saver's window \"KORVANE\"")) return false;
  bool ok = Check(Animating(), "the scene moves");
  HWND other = HiddenWindow(RGB(0, 0, 255), 10, 10, 100, 100);
  const uint64_t scene = Brightness();
  ShowWindow(other, SW_SHOW);
  SetForegroundWindow(other);
  ok &= Check(WaitUntil([&] { return GetForegroundWindow() == other || !IsWindow(saver); }),
              "another window takes the activation");
  ok &= FadesAndGoes(saver, scene);
  DestroyWindow(other);
  return ok;
}

// ---- ready for keys ----------------------------------------------------------

// Keys typed on the display go to the foreground window's focus.
bool Ready(const char* windowClass) {
  const std::wstring name = win32::Wide(windowClass);
  HWND window = nullptr;
  const bool focused = WaitUntil([&] {
    window = FindWindowW(name.c_str(), nullptr);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return window && GetForegroundWindow() == window &&
           GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus &&
           (info.hwndFocus == window || IsChild(window, info.hwndFocus));
  });
  bool ok = Check(focused, "the window is in the foreground with the focus");
  ok &= Check(focused && Settled(window), "and takes its messages");
  return ok;
}

// ---- programs of ours started from here -----------------------------------------

// Starts command; its process, or nullptr.
HANDLE Start(std::string command) {
  std::printf("%s\n", command.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Waits for the process to end by itself; true when it did, with exit code 0.
bool EndsWithZero(HANDLE process) {
  const bool ended = WaitForEnd(process, Deadline);
  DWORD exitCode = 1;
  GetExitCodeProcess(process, &exitCode);
  if (!ended) TerminateProcess(process, 1);
  CloseHandle(process);
  return ended && exitCode == 0;
}

// ---- a change of the display mode --------------------------------------------

bool SetMode(int width, int height) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = DWORD(width);
  mode.dmPelsHeight = DWORD(height);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result = ChangeDisplaySettingsW(&mode, 0);
  std::printf("mode %dx%d: %ld\n", width, height, result);
  return result == DISP_CHANGE_SUCCESSFUL && GetSystemMetrics(SM_CXSCREEN) == width &&
         GetSystemMetrics(SM_CYSCREEN) == height;
}

bool CoversVirtualScreen(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.left == GetSystemMetrics(SM_XVIRTUALSCREEN) && rect.top == GetSystemMetrics(SM_YVIRTUALSCREEN) &&
         rect.right - rect.left == GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
         rect.bottom - rect.top == GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

// What the screen shows in and around the page's place on it.
struct PageLook {
  int lit = 0, area = 0;  // pixels of the page's place that are neither black nor the backdrop
  int backdrop = 0;       // anywhere on the screen
  int litBars = 0;        // outside the page's place, not black

  // The scene's pages differ; in some phases nearly all black. Those are
  // fewer than 1 in 200 lit only while it fades in.
  bool PageShows() const { return lit * 200 > area; }
  // What is behind the saver may share a colour with the scene here and there.
  bool NothingBehindShows() const { return backdrop * 100 < area; }
};

PageLook LookAtPage(COLORREF backdrop) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const PagePlacement place = PlacePage(640, 480, width, height);
  const uint32_t behind =
      uint32_t(GetRValue(backdrop)) << 16 | uint32_t(GetGValue(backdrop)) << 8 | GetBValue(backdrop);
  const std::vector<uint32_t> pixels = ScreenPixels(0, 0, width, height);
  PageLook look;
  look.area = place.Width * place.Height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
      const bool onPage = x >= place.X && x < place.X + place.Width && y >= place.Y && y < place.Y + place.Height;
      look.backdrop += pixel == behind;
      if (onPage)
        look.lit += pixel != 0 && pixel != behind;
      else
        look.litBars += pixel != 0;
    }
  }
  return look;
}

// After a change to width x height: the window covers the new screen, and the
// page shows where PlacePage puts it there, with black bars and none of the
// backdrop, which is made as large as the screen behind the saver.
bool FollowsMode(HWND saver, int width, int height, HWND behind, COLORREF backdrop) {
  const std::string mode = std::to_string(width) + "x" + std::to_string(height);
  bool ok = Check(SetMode(width, height), ("the display changes to " + mode).c_str());
  SetWindowPos(behind, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ok &= Check(WaitUntil([&] { return CoversVirtualScreen(saver); }), ("the window covers " + mode).c_str());
  PageLook look;
  const bool placed = WaitUntil([&] {
    look = LookAtPage(backdrop);
    return look.PageShows() && look.NothingBehindShows() && look.litBars == 0;
  });
  std::printf("page place %d pixels, %d of them lit; %d lit in the bars, %d of the backdrop\n", look.area, look.lit,
              look.litBars, look.backdrop);
  ok &= Check(placed, ("the page placed anew on " + mode + ", the bars black").c_str());
  return ok;
}

bool DisplayChange(const char* saverPath) {
  const COLORREF backdrop = RGB(37, 201, 113);
  bool ok = Check(SetMode(800, 600), "the display starts at 800x600");
  HWND behind = SolidWindow(backdrop, 0, 0, 800, 600);
  HANDLE saverProcess = Start("\"" + std::string(saverPath) + "\" /s");
  if (!Check(saverProcess != nullptr, "the saver starts")) return false;
  HWND saver = FindSaver();
  ok &= Check(saver != nullptr, "the saver's window \"KORVANE\"");
  if (saver) {
    ok &= Check(WaitUntil([&] { return LookAtPage(backdrop).PageShows(); }), "the scene shows");
    ok &= FollowsMode(saver, 1024, 768, behind, backdrop);
    ok &= FollowsMode(saver, 800, 600, behind, backdrop);
    ok &= Check(Animating(), "the scene goes on");
    PostMessageW(saver, WM_CHAR, 'x', 0);
  }
  ok &= Check(EndsWithZero(saverProcess), "'x' ends the saver with exit code 0");
  DestroyWindow(behind);
  return ok;
}

// ---- the dialog's owner ----------------------------------------------------

bool Owner(const char* saver, const std::string& how) {
  // Settings names its own page, which need not be the window in front.
  HWND named = SolidWindow(RGB(64, 64, 64), 300, 50, 200, 150);
  HWND front = SolidWindow(RGB(128, 128, 128), 50, 50, 200, 150);
  SetForegroundWindow(front);
  bool ok = Check(WaitUntil([&] { return GetForegroundWindow() == front; }), "our window is in the foreground");
  std::string command = "\"" + std::string(saver) + "\"";
  if (how == "/c:")
    command += " /c:" + std::to_string(win32::ToHandle(named));
  else if (how != "none")
    command += " " + how;
  HWND owner = how == "/c:" ? named : front;
  HANDLE process = Start(command);
  if (!process) return Check(false, "the saver starts");
  HWND dialog = nullptr;
  WaitUntil([&] { return (dialog = FindWindowW(L"TfrmConfig", nullptr)) != nullptr; });
  ok &= Check(dialog != nullptr, "the dialog opens");
  if (dialog) {
    ok &= Check(GetWindow(dialog, GW_OWNER) == owner,
                how == "/c:" ? "owned by the window it names" : "owned by the window in the foreground at the start");
    ok &= Check(!IsWindowEnabled(owner), "which is disabled while the dialog is open");
    ok &= Check(IsWindowEnabled(owner == front ? named : front) != FALSE, "the other window is not");
    // Centred on the monitor, not on the owner, which is off the middle here.
    RECT placed{};
    GetWindowRect(dialog, &placed);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    ok &= Check(std::abs(placed.left + placed.right - area.left - area.right) <= 2 &&
                    std::abs(placed.top + placed.bottom - area.top - area.bottom) <= 2,
                "centred on its owner's monitor");
    // The title bar's close box.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  }
  ok &= Check(EndsWithZero(process), "the close box ends the dialog with exit code 0");
  ok &= Check(WaitUntil([&] { return IsWindowEnabled(owner) != FALSE; }), "the owner is enabled again");
  ok &= Check(WaitUntil([&] { return GetForegroundWindow() == owner; }), "and in the foreground");
  DestroyWindow(front);
  DestroyWindow(named);
  return ok;
}

// ---- the resources -------------------------------------------------------------

bool Resources(const char* saver, const char* copyright) {
  HMODULE module = LoadLibraryExW(win32::Wide(saver).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!Check(module != nullptr, "the saver loads as data")) return false;
  wchar_t description[64] = {};
  const int length = LoadStringW(module, 1, description, 64);
  std::printf("string 1: \"%s\"\n", win32::Utf8(description).c_str());
  bool ok = Check(length == 7 && std::wstring(description) == L"KORVANE", "string 1, the description, is KORVANE");
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(100));
  ok &= Check(icon != nullptr, "LoadIcon finds the icon");
  ICONINFO info{};
  BITMAP colour{};
  if (icon && GetIconInfo(icon, &info)) {
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    std::printf("icon: %ldx%ld, %d bits\n", colour.bmWidth, colour.bmHeight, colour.bmBitsPixel);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  ok &= Check(colour.bmWidth == GetSystemMetrics(SM_CXICON) && colour.bmHeight == GetSystemMetrics(SM_CYICON),
              "at the system's icon size");
  // Each size drawn for itself, up to the large one Explorer shows: the icon
  // group's entries, each an image the system can make an icon of.
#pragma pack(push, 2)
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
  };
  struct Group {
    WORD reserved, type, count;
    GroupEntry entries[1];
  };
#pragma pack(pop)
  std::vector<int> sizes;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(100), MAKEINTRESOURCEW(14))) {  // RT_GROUP_ICON
    const auto* group = static_cast<const Group*>(LockResource(LoadResource(module, found)));
    for (int i = 0; group && i < group->count; ++i) {
      const GroupEntry& entry = group->entries[i];
      const int size = entry.width == 0 ? 256 : entry.width;
      HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));  // RT_ICON
      auto* bits = image ? static_cast<BYTE*>(LockResource(LoadResource(module, image))) : nullptr;
      HICON made = bits ? CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000, size, size, 0)
                        : nullptr;
      std::printf("icon image %d: %dx%d, %d bits, %s\n", entry.id, size, entry.height == 0 ? 256 : entry.height,
                  entry.bits, made ? "loads" : "does not load");
      if (made) {
        sizes.push_back(size);
        DestroyIcon(made);
      }
    }
  }
  for (const int size : {16, 32, 48, 256}) {
    const std::string what = "an image of " + std::to_string(size) + " pixels";
    ok &= Check(std::find(sizes.begin(), sizes.end(), size) != sizes.end(), what.c_str());
  }
  FreeLibrary(module);
  // The copyright the file's properties show, from its version information.
  const std::wstring path = win32::Wide(saver);
  DWORD unused = 0;
  std::vector<BYTE> version(GetFileVersionInfoSizeW(path.c_str(), &unused));
  wchar_t* legal = nullptr;
  UINT legalLength = 0;
  const bool found = !version.empty() &&
                     GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(version.size()), version.data()) &&
                     VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\LegalCopyright",
                                    reinterpret_cast<void**>(&legal), &legalLength) &&
                     legalLength > 0;
  std::printf("LegalCopyright: \"%s\"\n", found ? win32::Utf8(legal).c_str() : "");
  ok &= Check(found && win32::Utf8(legal) == copyright, "LegalCopyright is LICENSE's copyright line");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: wine-probe wipe|canvases|saver|activation|tab|taken|ready CLASS|fade|kept LOG|owner SCR HOW|"
                 "display-change SCR|resources SCR COPYRIGHT\n");
    return 2;
  }
  const std::string what = argv[1];
  bool ok = false;
  if (what == "wipe")
    ok = Preview();
  else if (what == "canvases")
    ok = Canvases();
  else if (what == "saver")
    ok = Saver();
  else if (what == "activation")
    ok = Activation();
  else if (what == "tab")
    ok = Tab();
  else if (what == "taken")
    ok = Taken();
  else if (what == "ready" && argc == 3)
    ok = Ready(argv[2]);
  else if (what == "fade")
    ok = Fade();
  else if (what == "kept" && argc == 3)
    ok = Kept(argv[2]);
  else if (what == "display-change" && argc == 3)
    ok = DisplayChange(argv[2]);
  else if (what == "owner" && argc == 4)
    ok = Owner(argv[2], argv[3]);
  else if (what == "resources" && argc == 4)
    ok = Resources(argv[2], argv[3]);
  else
    std::fprintf(stderr, "wine-probe: unknown check '%s'\n", argv[1]);
  return ok ? 0 : 1;
}
