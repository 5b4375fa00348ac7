/*
 * Gives X windows a message loop in the Windows style. GetMessage turns posted messages and X
 * events of windows made by CreateWindow into TMsg, and DispatchMessage passes them to the
 * procedure registered for the window's class. With nothing to do, the loop sleeps on the X
 * connection, a wake pipe and the quit signal together. Drawing goes into pixels on the client's
 * side, which GetDC wraps in a canvas for a window or for a snapshot of the screen.
 */
#include "platform/linux/X11Preview.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/linux/QuitSignal.h"
#include "platform/linux/X11ErrorTrap.h"

namespace desktop {

namespace {

// The canvas's own pixels; every change is put on the window at once.
struct WindowPixels {
  PixelBuffer pixels;
};

// WindowPixels comes first among the bases so that pixels is constructed before TCanvas receives
// it; a member would be constructed too late.
class WindowCanvas : private WindowPixels, public TCanvas {
 public:
  WindowCanvas(Display* display, Window window, int32_t width, int32_t height)
      : TCanvas(pixels), display_(display), window_(window), gc_(XCreateGC(display, window, 0, nullptr)) {
    pixels.SetSize(width, height);
    OnChange = [this](const TRect& area) { Put(area); };
  }
  ~WindowCanvas() override { XFreeGC(display_, gc_); }

 private:
  void Put(const TRect& area) {
    // Clips the area to the buffer: -5 to 120 on a canvas 100 wide becomes 0 to 100.
    const int32_t left = std::max(area.Left, 0), top = std::max(area.Top, 0);
    const int32_t right = std::min(area.Right, pixels.Width), bottom = std::min(area.Bottom, pixels.Height);
    if (right <= left || bottom <= top) return;
    // 0x00RRGGBB rows are what a 24-bit TrueColor X server takes as 32-bit pixels.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.Pixels.data()), unsigned(pixels.Width),
                                 unsigned(pixels.Height), 32, pixels.Width * 4);
    if (!image) return;
    XPutImage(display_, window_, gc_, image, left, top, left, top, unsigned(right - left), unsigned(bottom - top));
    // XDestroyImage frees whatever data points to, and here that is the storage of pixels.
    image->data = nullptr;  // the pixels stay ours
    XDestroyImage(image);
    XFlush(display_);
  }

  Display* display_;
  Window window_;
  GC gc_;
};

// The screen as it is now, for the snapshot; drawing on it changes nothing.
class ScreenCanvas : private WindowPixels, public TCanvas {
 public:
  explicit ScreenCanvas(Display* display) : TCanvas(pixels) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    pixels.SetSize(attributes.width, attributes.height);
    XImage* image =
        XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return;
    // XGetPixel deals with the image's byte order and pixel size; the mask clears the top byte,
    // leaving the 0x00RRGGBB form.
    for (int32_t y = 0; y < attributes.height; ++y)
      for (int32_t x = 0; x < attributes.width; ++x) pixels.At(x, y) = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
  }
};

}  // namespace

// ---- PipeEvents -------------------------------------------------------------

PipeEvents::PipeEvents() {
  if (pipe(pipe_) == 0) {
    // Without O_NONBLOCK, Poll would hang once the pipe is empty, and Wake would hang on a full
    // one.
    for (int fd : pipe_) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

PipeEvents::~PipeEvents() {
  for (int fd : pipe_)
    if (fd >= 0) close(fd);
}

// Empties the pipe, so any number of earlier Wake calls count as one.
void PipeEvents::Poll() {
  char drain[64];
  while (read(pipe_[0], drain, sizeof drain) > 0) {
  }
}

void PipeEvents::Wait(int64_t timeoutMs) { WaitWith(-1, timeoutMs); }

// Leaves the wake bytes unread: until Poll takes them, further waits return at once. A negative fd
// is left out, and a negative timeout waits without end.
void PipeEvents::WaitWith(int fd, int64_t timeoutMs) {
  pollfd fds[3] = {{pipe_[0], POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}, {fd, POLLIN, 0}};
  poll(fds, fd >= 0 ? 3 : 2, int(timeoutMs));
}

void PipeEvents::Wake() {
  const char byte = 1;
  // A failed write to a full pipe loses nothing, since the bytes already there end the wait.
  [[maybe_unused]] const auto written = write(pipe_[1], &byte, 1);
}

// ---- X11PreviewWindows ------------------------------------------------------

X11PreviewWindows::X11PreviewWindows(Display* display, PipeEvents& events, std::function<void()> runHandedOverCalls)
    : display_(display), runHandedOverCalls_(std::move(runHandedOverCalls)), events_(events) {}

void X11PreviewWindows::RegisterClass(const std::string& className, uint32_t, TWindowProc windowProc) {
  classes_[className] = windowProc;
}

TRect X11PreviewWindows::GetWindowRect(WindowHandle window) {
  X11ErrorTrap trap(display_);
  XWindowAttributes attributes;
  Window child;
  int x = 0, y = 0;
  // The attributes give a position relative to the parent, so the window's own 0,0 is translated
  // to the root instead. A 152x112 window found at 300,200 gives 300,200,452,312.
  if (!XGetWindowAttributes(display_, Window(window), &attributes) ||
      !XTranslateCoordinates(display_, Window(window), attributes.root, 0, 0, &x, &y, &child) || trap.Failed()) {
    return {};
  }
  return Rect(x, y, x + attributes.width, y + attributes.height);
}

WindowHandle X11PreviewWindows::CreateWindow(const std::string& className, const std::string& title, uint32_t style,
                                             int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle parent) {
  const auto procedure = classes_.find(className);
  if (procedure == classes_.end() || width <= 0 || height <= 0) return 0;
  X11ErrorTrap trap(display_);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // no background brush: nothing is cleared on exposure
  // A disabled window takes no input: clicks and keys go on to the parent.
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  const Window window =
      XCreateWindow(display_, Window(parent), x, y, unsigned(width), unsigned(height), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  // XCreateWindow returns an id before the server has answered; only the sync in Failed shows
  // whether the window, under this parent, was really made.
  if (trap.Failed()) return 0;
  XStoreName(display_, window, title.c_str());
  XClassHint hint{const_cast<char*>("korvane"), const_cast<char*>(className.c_str())};
  XSetClassHint(display_, window, &hint);
  if (style & WS_VISIBLE) XMapWindow(display_, window);
  if (trap.Failed()) return 0;
  // Stored only after the last check, so a failed window gets no messages. The procedure is
  // copied: registering the class again leaves existing windows as they are.
  windows_[WindowHandle(window)] = procedure->second;
  return WindowHandle(window);
}

// The canvas takes the window's size at this moment and does not follow later changes. Returns
// nullptr when the window is gone.
std::unique_ptr<TCanvas> X11PreviewWindows::GetDC(WindowHandle window) {
  if (window == 0) return std::make_unique<ScreenCanvas>(display_);
  X11ErrorTrap trap(display_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, Window(window), &attributes) || trap.Failed()) return nullptr;
  return std::make_unique<WindowCanvas>(display_, Window(window), attributes.width, attributes.height);
}

bool X11PreviewWindows::Translate(const XEvent& event, TMsg& message) {
  const auto window = WindowHandle(event.xany.window);
  if (!windows_.count(window)) return false;
  if (event.type == Expose) {
    message = TMsg{window, WM_PAINT, 0, 0};
    return true;
  }
  // The windows_ entry stays, because DispatchMessage still needs it to find the procedure for
  // WM_DESTROY.
  if (event.type == DestroyNotify && WindowHandle(event.xdestroywindow.window) == window) {
    message = TMsg{window, WM_DESTROY, 0, 0};
    return true;
  }
  return false;
}

// Posted messages go before X events, and handed-over calls run only when both queues are empty.
// Returns false for WM_QUIT, or on a quit signal, which leaves message untouched.
bool X11PreviewWindows::GetMessage(TMsg& message) {
  for (;;) {
    // As if the host had gone.
    if (QuitSignalled()) return false;
    if (!posted_.empty()) {
      message = posted_.front();
      posted_.pop_front();
      return message.Message != WM_QUIT;
    }
    if (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (Translate(event, message)) return true;
      // An event that makes no message is dropped, and the quit signal and posted messages are
      // looked at again.
      continue;
    }
    // The preview thread's steps run here, between messages.
    runHandedOverCalls_();
    // The calls just run may have posted messages, or made Xlib read events into its own queue.
    // The socket would then be quiet and the wait could last with work pending, so both are
    // checked again. XPending also sends buffered requests before the sleep.
    if (posted_.empty() && !XPending(display_)) events_.WaitWith(ConnectionNumber(display_), -1);
  }
}

// A message for a window not made here, such as one posted to window 0, is ignored and gives 0.
intptr_t X11PreviewWindows::DispatchMessage(const TMsg& message) {
  const auto window = windows_.find(message.Window);
  if (window == windows_.end()) return 0;
  return window->second(message.Window, message.Message, message.WParam, message.LParam);
}

// Takes no lock and wakes nobody, so it belongs on the thread that runs GetMessage.
void X11PreviewWindows::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  posted_.push_back(TMsg{window, message, wParam, lParam});
}

}  // namespace desktop
