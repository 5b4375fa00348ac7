/*
 * Puts the preview's windows, drawing and message loop on top of Win32. RegisterClass files a
 * procedure under its class name and gives Windows the shared ClassProc, which finds that
 * procedure again for each message DispatchMessage delivers. GetMessage takes queued messages
 * first, then runs the handed-over calls, then sleeps in WakeEvents::Wait until Wake or new input
 * ends the sleep. GetDC returns canvases with their own pixel buffers: one copies what is drawn to
 * a window, the other holds a snapshot of the screen.
 */
#include "platform/win32/Win32Preview.h"

#include <algorithm>
#include <vector>

namespace win32 {

namespace {

// The program's procedures by class name: one class, one procedure.
std::map<std::wstring, TWindowProc>& Procedures() {
  // Built on first use and kept at function scope, because ClassProc is static and has no object
  // to read the table from.
  static std::map<std::wstring, TWindowProc> procedures;
  return procedures;
}

// TMsg carries four fields, so the time and cursor position of the rebuilt MSG stay zero.
MSG ToMsg(const TMsg& message) {
  MSG msg{};
  msg.hwnd = ToHwnd(message.Window);
  msg.message = message.Message;
  msg.wParam = message.WParam;
  msg.lParam = message.LParam;
  return msg;
}

BITMAPINFO TopDown32(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height marks the bitmap as top-down, so row 0 is the top row; a positive one would
  // show the picture upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A canvas whose pixels go to a window's device context as they are drawn.
class WindowCanvas : public TCanvas {
 public:
  // The TCanvas base is constructed before pixels_, so its constructor may bind to the buffer but
  // must not read it; the size is set afterwards in the body.
  WindowCanvas(HWND window, int32_t width, int32_t height) : TCanvas(pixels_), window_(window), dc_(::GetDC(window)) {
    pixels_.SetSize(width, height);
    // The callback captures this, so the canvas has to stay at the address where it was built.
    OnChange = [this](const TRect& area) {
      // Only the drawn area travels, as a bitmap of its own.
      const int32_t width = area.Right - area.Left, height = area.Bottom - area.Top;
      // Rows are packed without gaps: for an area from (10, 20) to (13, 22) the buffer holds 3 x 2
      // pixels, and the row at y = 21 starts at part[3].
      std::vector<uint32_t> part(size_t(width) * size_t(height));
      for (int32_t y = 0; y < height; ++y)
        std::copy_n(&pixels_.At(area.Left, area.Top + y), width, &part[size_t(y) * size_t(width)]);
      BITMAPINFO info = TopDown32(width, height);
      SetDIBitsToDevice(dc_, area.Left, area.Top, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), part.data(),
                        &info, DIB_RGB_COLORS);
    };
  }
  // The DC is held for the canvas's whole life, and Windows wants it released on the thread that
  // got it.
  ~WindowCanvas() override { ReleaseDC(window_, dc_); }

 private:
  PixelBuffer pixels_;
  HWND window_;
  HDC dc_;
};

// A still copy of the whole screen's pixels, taken from the desktop's DC.
class ScreenCanvas : public TCanvas {
 public:
  ScreenCanvas() : TCanvas(pixels_) {
    // These metrics describe the primary monitor, so the copy covers that monitor alone.
    const int32_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    pixels_.SetSize(width, height);
    HDC screen = ::GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
      HGDIOBJ previous = SelectObject(memory, bitmap);
      BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
      // GDI may batch the blit, so it is flushed before the bitmap's memory is read directly.
      GdiFlush();
      const auto* source = static_cast<const uint32_t*>(bits);
      // The top byte of a 32-bit BI_RGB pixel holds no colour and is cleared: 0xFF336699 becomes
      // 0x336699.
      std::transform(source, source + pixels_.Pixels.size(), pixels_.Pixels.begin(),
                     [](uint32_t pixel) { return pixel & 0xFFFFFF; });
      // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
      // first.
      SelectObject(memory, previous);
      DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }

 private:
  PixelBuffer pixels_;
};

}  // namespace

// The event is auto-reset and starts unsignalled: a Wake that comes before the Wait is kept and
// ends it at once, and several such Wakes count as one.
WakeEvents::WakeEvents() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
WakeEvents::~WakeEvents() { CloseHandle(wake_); }

void WakeEvents::Wait(int64_t timeoutMs) {
  // A negative timeout waits without limit. Long finite ones are capped just below INFINITE, since
  // 5,000,000,000 ms cast straight to DWORD would shrink to 705,032,704.
  const DWORD timeout = timeoutMs < 0 ? INFINITE : DWORD(std::min<int64_t>(timeoutMs, INFINITE - 1));
  // MWMO_INPUTAVAILABLE also ends the wait for input that an earlier peek saw but left queued;
  // without it the thread could sleep beside a waiting message.
  MsgWaitForMultipleObjectsEx(1, &wake_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void WakeEvents::Wake() { SetEvent(wake_); }

Win32PreviewWindows::Win32PreviewWindows(WakeEvents& events, std::function<void()> runHandedOverCalls)
    : runHandedOverCalls_(std::move(runHandedOverCalls)), events_(events) {}

// The lookup goes by class rather than by window, so it already works for the messages Windows
// sends while CreateWindowExW is still running, before the caller has a handle.
LRESULT CALLBACK Win32PreviewWindows::ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  const auto found = Procedures().find(name);
  if (found == Procedures().end()) return DefWindowProcW(window, message, wParam, lParam);
  return found->second(ToHandle(window), message, wParam, lParam);
}

void Win32PreviewWindows::RegisterClass(const std::string& className, uint32_t classStyle, TWindowProc windowProc) {
  const std::wstring name = Wide(className);
  // Registering a name again replaces the procedure here even though RegisterClassW then fails, so
  // existing windows of that class switch to the new one.
  Procedures()[name] = windowProc;
  WNDCLASSW windowClass{};
  windowClass.style = classStyle;
  windowClass.lpfnWndProc = ClassProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = Procedures().find(name)->first.c_str();
  RegisterClassW(&windowClass);
}

TRect Win32PreviewWindows::GetWindowRect(WindowHandle window) {
  RECT rect{};
  if (!::GetWindowRect(ToHwnd(window), &rect)) return {};
  return Rect(rect.left, rect.top, rect.right, rect.bottom);
}

WindowHandle Win32PreviewWindows::CreateWindow(const std::string& className, const std::string& title, uint32_t style,
                                               int32_t x, int32_t y, int32_t width, int32_t height,
                                               WindowHandle parent) {
  return ToHandle(CreateWindowExW(0, Wide(className).c_str(), Wide(title).c_str(), style, x, y, width, height,
                                  ToHwnd(parent), nullptr, GetModuleHandleW(nullptr), nullptr));
}

std::unique_ptr<TCanvas> Win32PreviewWindows::GetDC(WindowHandle window) {
  if (window == 0) return std::make_unique<ScreenCanvas>();
  RECT client{};
  // A failed query, as for a destroyed window, yields null. On success the client rectangle starts
  // at (0, 0), so right and bottom are its size.
  if (!GetClientRect(ToHwnd(window), &client)) return nullptr;
  return std::make_unique<WindowCanvas>(ToHwnd(window), client.right, client.bottom);
}

bool Win32PreviewWindows::GetMessage(TMsg& message) {
  MSG msg;
  // The calls other threads hand over run while no message is waiting.
  while (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    runHandedOverCalls_();
    // The calls just run may have posted messages, so the queue is checked again before sleeping.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    events_.Wait(-1);
  }
  message = TMsg{ToHandle(msg.hwnd), msg.message, msg.wParam, msg.lParam};
  // WM_QUIT is still copied into message, but the false result tells the loop to end.
  return msg.message != WM_QUIT;
}

void Win32PreviewWindows::TranslateMessage(const TMsg& message) {
  const MSG msg = ToMsg(message);
  ::TranslateMessage(&msg);
}

intptr_t Win32PreviewWindows::DispatchMessage(const TMsg& message) {
  const MSG msg = ToMsg(message);
  return DispatchMessageW(&msg);
}

void Win32PreviewWindows::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PostMessageW(ToHwnd(window), message, wParam, lParam);
}

intptr_t Win32PreviewWindows::DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcW(ToHwnd(window), message, wParam, lParam);
}

}  // namespace win32
