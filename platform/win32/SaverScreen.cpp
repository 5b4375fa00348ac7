#include "platform/win32/SaverScreen.h"

#include <cstring>

#include "platform/PageImage.h"

namespace win32 {

namespace {

constexpr const wchar_t* SaverClassName = L"TKORVANE";

// An entry point of a library loaded at run time, as the type it has.
template <typename Function>
Function EntryPoint(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older headers lack.
constexpr DWORD HighResolutionTimer = 0x00000002;

int64_t Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

int64_t TicksPerSecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// Every monitor's area together, which the window covers.
RECT VirtualScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The primary monitor within the window, whose origin is the virtual screen's.
RECT PrimaryInWindow() {
  const int left = -GetSystemMetrics(SM_XVIRTUALSCREEN), top = -GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{left, top, left + GetSystemMetrics(SM_CXSCREEN), top + GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

SaverScreen::SaverScreen(const wchar_t* caption) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = OwnedWindowProc<SaverScreen>;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = SaverClassName;
  RegisterClassExW(&windowClass);
  const RECT screen = VirtualScreen();
  window_ = CreateWindowExW(WS_EX_TOPMOST, SaverClassName, caption, WS_POPUP, screen.left, screen.top,
                            screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr, instance, this);
  if (!window_) throw Exception("cannot create the saver window");

  bitmap_.header.biSize = sizeof bitmap_.header;
  bitmap_.header.biPlanes = 1;
  bitmap_.header.biBitCount = 8;
  bitmap_.header.biCompression = BI_RGB;
  bitmap_.header.biClrUsed = 256;

  dwm_ = LoadLibraryW(L"dwmapi.dll");
  if (dwm_) {
    using IsEnabledCall = HRESULT(WINAPI*)(BOOL*);
    const auto isEnabled = EntryPoint<IsEnabledCall>(dwm_, "DwmIsCompositionEnabled");
    BOOL enabled = FALSE;
    if (isEnabled && SUCCEEDED(isEnabled(&enabled)) && enabled) dwmFlush_ = EntryPoint<DwmFlushCall>(dwm_, "DwmFlush");
  }
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  const DWORD refresh = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1
                            ? mode.dmDisplayFrequency
                            : 60;
  // With composition the frame is handed over on the compositor's frame, so
  // the timer wakes half a refresh before the step's moment.
  pacer_ = FramePacer(TicksPerSecond() / 60, Ticks(), dwmFlush_ ? TicksPerSecond() / refresh : 0);
  // The system's tick is 15.6 ms unless the timer asks for better (since
  // Windows 10 1803); an older system takes a plain one.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_MANUAL_RESET | HighResolutionTimer,
                                  TIMER_ALL_ACCESS);
  if (!timer_) timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);

  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
}

SaverScreen::~SaverScreen() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (timer_) CloseHandle(timer_);
  if (dwm_) FreeLibrary(dwm_);
}

void SaverScreen::WaitForBlank() {
  const int64_t now = Ticks();
  const int64_t wait = pacer_.HandOverAt(now) - now;
  if (wait > 0 && timer_) {
    LARGE_INTEGER due;
    due.QuadPart = -(wait * 10'000'000 / TicksPerSecond());  // relative, in 100 ns
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) WaitForSingleObject(timer_, INFINITE);
  }
  if (dwmFlush_) dwmFlush_();
}

void SaverScreen::Draw(HDC dc, bool wholeWindow) {
  if (wholeWindow) {
    RECT client;
    GetClientRect(window_, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (page_.empty()) return;
  const RECT primary = PrimaryInWindow();
  const PagePlacement place =
      PlacePage(pageWidth_, pageHeight_, primary.right - primary.left, primary.bottom - primary.top);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, primary.left + place.X, primary.top + place.Y, place.Width, place.Height, 0, 0, pageWidth_,
                pageHeight_, page_.data(), reinterpret_cast<const BITMAPINFO*>(&bitmap_), DIB_RGB_COLORS, SRCCOPY);
}

void SaverScreen::Present(const PageView& page, const TPaletteEntries& palette) {
  // Rows of a DIB are padded to 4 bytes; top-down by a negative height.
  const int32_t stride = (page.Width + 3) & ~3;
  page_.resize(size_t(stride) * size_t(page.Height));
  for (int32_t y = 0; y < page.Height; ++y)
    std::memcpy(&page_[size_t(y) * size_t(stride)], page.Pixels + size_t(y) * size_t(page.Pitch), size_t(page.Width));
  pageWidth_ = page.Width;
  pageHeight_ = page.Height;
  bitmap_.header.biWidth = page.Width;
  bitmap_.header.biHeight = -page.Height;
  for (size_t i = 0; i < 256; ++i)
    bitmap_.colours[i] = RGBQUAD{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};

  WaitForBlank();
  if (HDC dc = GetDC(window_)) {
    Draw(dc, firstPresent_);
    firstPresent_ = false;
    ReleaseDC(window_, dc);
  }
}

LRESULT SaverScreen::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
      // The Tab key is the form's focus key and reaches no handler; Ctrl+I, which
      // gives the same character, ends the saver like any control character.
      if (wParam == '\t' && GetKeyState(VK_CONTROL) >= 0) return 0;
      // Characters beyond ASCII are neither '-' nor '=': they end the saver like any other.
      if (Input.KeyPress) Input.KeyPress(wParam < 0x80 ? char(wParam) : char(0x7F));
      return 0;
    case WM_KEYDOWN:
      return 0;  // swallowed: only the characters keys make reach the form
    case WM_SYSKEYDOWN:
      CallIfSet(Input.SysKeyDown);
      return 0;
    case WM_SYSCHAR:
      return 0;  // no menu to open, no beep
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      CallIfSet(Input.MouseDown);
      return 0;
    case WM_MOUSEMOVE:
      CallIfSet(Input.MouseMove);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      CallIfSet(Input.MouseUp);
      return 0;
    case WM_SYSCOMMAND:
      if (Input.SysCommand) {
        const TMessageAnswer answer = Input.SysCommand(uint32_t(wParam & 0xFFF0));
        if (answer.Handled) return answer.Result;
      }
      break;
    case WM_ACTIVATEAPP:
      // Another program in front of a topmost saver would take keys the user
      // cannot see it take: the saver ends, as the system's own savers do.
      CallIfSet(wParam ? Input.Activated : Input.ExitRequest);
      return 0;
    case WM_DISPLAYCHANGE: {
      // Another mode: the window covers the new screen, and all of it is
      // painted anew, so no old page stays in what are now the bars.
      const RECT screen = VirtualScreen();
      SetWindowPos(window_, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints all of it
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Draw(dc, true);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_CLOSE:
      CallIfSet(Input.Close);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace win32
