#include "platform/x11/X11Preview.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PixelFormat.h"
#include "platform/posix/QuitSignal.h"
#include "platform/x11/OnScreen.h"
#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

namespace {

// Where the visual's pixels hold red, green and blue; for an image of it, how many bytes each takes.
PixelFormat FormatOf(const Visual& visual, int bytesPerPixel = 4) {
  return PixelFormat{uint32_t(visual.red_mask), uint32_t(visual.green_mask), uint32_t(visual.blue_mask), bytesPerPixel};
}

// The canvas's own pixels; every change is put on the window at once, in the
// window's own pixels (16 bits on a 15- or 16-bit display, 30 of 32 on a 30-bit one).
struct WindowPixels {
  PixelBuffer pixels;
};

// Only the part of the window on its screen is kept (onScreen): the rest
// cannot be seen, and of a window far larger than the screen would take
// gigabytes.
class WindowCanvas : private WindowPixels, public TCanvas {
 public:
  WindowCanvas(Display* display, Window window, const XWindowAttributes& attributes, const TRect& onScreen)
      : TCanvas(pixels), display_(display), window_(window), gc_(XCreateGC(display, window, 0, nullptr)) {
    pixels.SetSize(attributes.width, attributes.height, onScreen);
    const TRect& kept = pixels.Kept;
    image_ = kept.IsEmpty() ? nullptr
                            : XCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, 0, nullptr,
                                           unsigned(kept.Width()), unsigned(kept.Height()), 32, 0);
    if (image_ && !FormatOf(*attributes.visual, image_->bits_per_pixel / 8).Supported()) {
      XDestroyImage(image_);
      image_ = nullptr;
    }
    if (image_) {
      // Written in our own byte order: Xlib turns it round for a server of the other.
      image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
      format_ = FormatOf(*attributes.visual, image_->bits_per_pixel / 8);
      bytes_.resize(size_t(image_->bytes_per_line) * size_t(kept.Height()));
      image_->data = bytes_.data();
    }
    OnChange = [this](const TRect& area) { Put(area); };
  }
  ~WindowCanvas() override {
    if (image_) {
      image_->data = nullptr;  // the bytes stay ours
      XDestroyImage(image_);
    }
    XFreeGC(display_, gc_);
  }

 private:
  void Put(const TRect& area) {
    const TRect& kept = pixels.Kept;
    const int32_t left = std::max(area.Left, kept.Left), top = std::max(area.Top, kept.Top);
    const int32_t right = std::min(area.Right, kept.Right), bottom = std::min(area.Bottom, kept.Bottom);
    if (!image_ || right <= left || bottom <= top) return;
    // The image holds the kept part from its top left corner.
    const int32_t x = left - kept.Left, y0 = top - kept.Top;
    for (int32_t y = top; y < bottom; ++y) {
      ConvertFromRgb(&pixels.At(left, y), size_t(right - left), format_,
                     bytes_.data() + size_t(y - kept.Top) * size_t(image_->bytes_per_line) +
                         size_t(x) * size_t(format_.BytesPerPixel));
    }
    XPutImage(display_, window_, gc_, image_, x, y0, left, top, unsigned(right - left), unsigned(bottom - top));
    XFlush(display_);
  }

  Display* display_;
  Window window_;
  GC gc_;
  XImage* image_ = nullptr;
  PixelFormat format_;
  std::vector<char> bytes_;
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
    const PixelFormat format = FormatOf(*attributes.visual);
    for (int32_t y = 0; y < attributes.height; ++y)
      for (int32_t x = 0; x < attributes.width; ++x) pixels.At(x, y) = format.ToRgb(uint32_t(XGetPixel(image, x, y)));
    XDestroyImage(image);
  }
};

}  // namespace

void RequirePreviewPixels(Display* display) {
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  const int depth = DefaultDepth(display, DefaultScreen(display));
  XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, 1, 1, 32, 0);
  const int bytesPerPixel = image ? image->bits_per_pixel / 8 : 0;
  if (image) XDestroyImage(image);
  const bool colours = visual->c_class == TrueColor || visual->c_class == DirectColor;
  if (!colours || !FormatOf(*visual, bytesPerPixel).Supported()) {
    throw std::runtime_error("the display's pixels (depth " + std::to_string(depth) +
                             ") are not true colour of 16 or 32 bits, which is all the preview draws in");
  }
}

X11PreviewWindows::X11PreviewWindows(Display* display, posix::PipeEvents& events,
                                     std::function<void()> runHandedOverCalls)
    : display_(display), runHandedOverCalls_(std::move(runHandedOverCalls)), events_(events) {}

void X11PreviewWindows::RegisterClass(const std::string& className, uint32_t, TWindowProc windowProc) {
  classes_[className] = windowProc;
}

TRect X11PreviewWindows::GetWindowRect(WindowHandle window) {
  X11ErrorTrap trap(display_);
  XWindowAttributes attributes;
  Window child;
  int x = 0, y = 0;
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
  if (trap.Failed()) return 0;
  XStoreName(display_, window, title.c_str());
  XClassHint hint{const_cast<char*>("korvane"), const_cast<char*>(className.c_str())};
  XSetClassHint(display_, window, &hint);
  if (style & WS_VISIBLE) XMapWindow(display_, window);
  if (trap.Failed()) return 0;
  windows_[WindowHandle(window)] = procedure->second;
  return WindowHandle(window);
}

std::unique_ptr<TCanvas> X11PreviewWindows::GetDC(WindowHandle window) {
  if (window == 0) return std::make_unique<ScreenCanvas>(display_);
  X11ErrorTrap trap(display_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, Window(window), &attributes) || trap.Failed()) return nullptr;
  // The part on the screen as the window is placed at the start: of a host
  // partly off the screen that comes on later, the rest stays black.
  const TRect onScreen = OnScreen(display_, WindowHandle(window), attributes.width, attributes.height).Part;
  if (trap.Failed()) return nullptr;
  return std::make_unique<WindowCanvas>(display_, Window(window), attributes, onScreen);
}

bool X11PreviewWindows::Translate(const XEvent& event, TMsg& message) {
  const auto window = WindowHandle(event.xany.window);
  if (!windows_.count(window)) return false;
  if (event.type == Expose) {
    message = TMsg{window, WM_PAINT, 0, 0};
    return true;
  }
  if (event.type == DestroyNotify && WindowHandle(event.xdestroywindow.window) == window) {
    message = TMsg{window, WM_DESTROY, 0, 0};
    return true;
  }
  return false;
}

bool X11PreviewWindows::GetMessage(TMsg& message) {
  for (;;) {
    // As if the host had gone.
    if (posix::QuitSignalled()) return false;
    if (!posted_.empty()) {
      message = posted_.front();
      posted_.pop_front();
      return message.Message != WM_QUIT;
    }
    if (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (Translate(event, message)) return true;
      continue;
    }
    // The preview thread's steps run here, between messages.
    runHandedOverCalls_();
    if (posted_.empty() && !XPending(display_)) events_.WaitWith(ConnectionNumber(display_), -1);
  }
}

intptr_t X11PreviewWindows::DispatchMessage(const TMsg& message) {
  const auto window = windows_.find(message.Window);
  if (window == windows_.end()) return 0;
  return window->second(message.Window, message.Message, message.WParam, message.LParam);
}

void X11PreviewWindows::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  posted_.push_back(TMsg{window, message, wParam, lParam});
}

}  // namespace x11
