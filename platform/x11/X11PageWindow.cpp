#include "platform/x11/X11PageWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/x11/FrameRateLine.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

namespace {

// The server reports a finished copy well within a frame, unless it is busy;
// a window that has gone never reports it.
constexpr auto CopyDeadline = std::chrono::milliseconds(100);

int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

}  // namespace

// The pixels that go to the window: in a segment shared with the server, or
// our own, copied through the connection. Always sent whole from its origin:
// the server copies such an image row by row, a part of one through a scratch
// pixmap at several times the cost.
struct X11PageWindow::Image {
  ::Display* display = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool shared = false;
  int copies = 0;  // shared puts the server has not reported done (a repaint adds one)
  std::unique_ptr<std::byte[]> own;

  Image(::Display* display, Visual* visual, int depth, int32_t width, int32_t height) : display(display) {
    if (XShmQueryExtension(display)) Share(visual, depth, width, height);
    if (shared) return;
    image =
        XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32, 0);
    if (!image) throw std::runtime_error("cannot make an image for the window");
    // Written in our own byte order: Xlib turns it round for a server of the other.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    own.reset(new std::byte[size_t(image->bytes_per_line) * size_t(height)]);
    image->data = reinterpret_cast<char*>(own.get());
  }

  // A remote server cannot reach our memory: the attach fails there, and the
  // plain way is taken.
  void Share(Visual* visual, int depth, int32_t width, int32_t height) {
    image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, unsigned(width),
                            unsigned(height));
    if (!image) return;
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (segment.shmid >= 0) {
      segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
      // Marked for removal before the server is asked to attach it (Linux
      // lets it attach a removed segment): it goes once both sides have let
      // go, even when the server dies or we are killed while it attaches.
      shmctl(segment.shmid, IPC_RMID, nullptr);
      if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
        segment.readOnly = False;
        X11ErrorTrap trap(display);
        shared = XShmAttach(display, &segment) && !trap.Failed();
        if (!shared) shmdt(segment.shmaddr);
      }
    }
    if (shared) return;
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
  }

  ~Image() {
    if (shared) {
      XShmDetach(display, &segment);
      shmdt(segment.shmaddr);
    }
    image->data = nullptr;  // shared, or in own
    XDestroyImage(image);
  }

  template <typename Pixel>
  Pixel* Pixels() const {
    return reinterpret_cast<Pixel*>(image->data);
  }
  size_t Pitch() const { return size_t(image->bytes_per_line); }
};

X11PageWindow::X11PageWindow(::Display* display, WindowHandle window)
    : display_(display), window_(window), gc_(nullptr), visual_(nullptr) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, ::Window(window_), &attributes)) {
    throw std::runtime_error("no window to draw in");
  }
  Visual* visual = attributes.visual;
  // Toolkits make windows DirectColor where they can (for gamma ramps), with a
  // linear colour map: the same pixels as true colour.
  const bool colours = visual->c_class == TrueColor || visual->c_class == DirectColor;
  const int bits = BitsPerPixel(display_, attributes.depth);
  format_ =
      PixelFormat{uint32_t(visual->red_mask), uint32_t(visual->green_mask), uint32_t(visual->blue_mask), bits / 8};
  // Pixels of three bytes (24 bits packed) are too rare to be worth loops of their own.
  if (!colours || bits % 8 != 0 || !format_.Supported()) {
    throw std::runtime_error("the window's pixels (depth " + std::to_string(attributes.depth) +
                             ") are not true colour of 16 or 32 bits, which is all it is drawn in");
  }
  visual_ = visual;
  depth_ = attributes.depth;
  layout_ = PixelLayout::FromMasks(format_.RedMask, format_.GreenMask, format_.BlueMask);
  width_ = attributes.width;
  height_ = attributes.height;
  onScreen_ = OnScreen(display_, window_, width_, height_);
  if (XShmQueryExtension(display_)) completionType_ = XShmGetEventBase(display_) + ShmCompletion;
  XGCValues values{};
  values.foreground = format_.BytesPerPixel == 2 ? format_.FromRgb(0) : layout_.Fill;  // black
  values.graphics_exposures = False;
  gc_ = XCreateGC(display_, ::Window(window_), GCForeground | GCGraphicsExposures, &values);
}

X11PageWindow::~X11PageWindow() {
  image_.reset();
  XFreeGC(display_, static_cast<GC>(gc_));
  XSync(display_, False);
}

bool X11PageWindow::SharedMemory() const { return image_ && image_->shared; }

void X11PageWindow::Resize(int32_t width, int32_t height) {
  // What the window gained holds no bars yet, even where the page stays put.
  if (width != width_ || height != height_) barsDrawn_ = false;
  width_ = width;
  height_ = height;
  placeChanged_ = true;
}

bool X11PageWindow::TakeEvent(const XEvent& event) {
  if (event.type != completionType_) return false;
  const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
  if (WindowHandle(done.drawable) != window_) return false;
  // Taken, but not counted, for an image replaced since (the window's size changed).
  if (image_ && image_->copies > 0 && done.shmseg == image_->segment.shmseg) --image_->copies;
  return true;
}

void X11PageWindow::TakeCompletions() {
  struct Match {
    static Bool Ours(::Display*, XEvent* event, XPointer self) {
      return event->type == reinterpret_cast<X11PageWindow*>(self)->completionType_ ? True : False;
    }
  };
  XEvent event;
  while (XCheckIfEvent(display_, &event, &Match::Ours, reinterpret_cast<XPointer>(this))) TakeEvent(event);
}

void X11PageWindow::WaitForCopy() {
  const auto deadline = std::chrono::steady_clock::now() + CopyDeadline;
  while (image_->copies > 0) {
    // A window that has gone reports no copy; its end stays queued for the owner's events.
    XEvent destroyed;
    if (XCheckTypedWindowEvent(display_, ::Window(window_), DestroyNotify, &destroyed)) {
      XPutBackEvent(display_, &destroyed);
      gone_ = true;
      break;
    }
    // Last before the wait (see WaitForInput).
    TakeCompletions();
    if (image_->copies == 0) break;
    if (!WaitForInput(display_, deadline)) {
      // Late: once the server has answered, it has done with the image, and
      // the next page cannot tear the one still being copied.
      XSync(display_, False);
      break;
    }
  }
  image_->copies = 0;
}

bool X11PageWindow::Prepare(const PageView& page, const TPaletteEntries& palette, FrameRateLine* frameRate) {
  if (gone_) return false;
  const PagePlacement placement = PlacePage(page.Width, page.Height, width_, height_);
  if (placement.Width <= 0 || placement.Height <= 0) return false;
  const TRect& s = Visible();
  const PagePlacement shown = Overlap(placement, PagePlacement{s.Left, s.Top, s.Width(), s.Height()});
  if (placement != placement_ || shown != shown_) {
    placement_ = placement;
    shown_ = shown;
    barsDrawn_ = false;
  }
  // Off the screen, only bars can be seen.
  if (shown.Width <= 0 || shown.Height <= 0) {
    image_.reset();
    return true;
  }
  if (!image_ || image_->image->width != shown.Width || image_->image->height != shown.Height) {
    image_.reset();
    image_ = std::make_unique<Image>(display_, static_cast<Visual*>(visual_), depth_, shown.Width, shown.Height);
  }
  // The server may still be reading the last page from shared memory.
  WaitForCopy();
  const auto scale = [&](auto* pixels, const auto& colours, const auto& format) {
    scaler_.ScalePart(page, colours, placement, shown, pixels, image_->Pitch());
    if (frameRate) frameRate->Draw(pixels, image_->Pitch(), shown.Width, shown.Height, format);
  };
  if (format_.BytesPerPixel == 2) {
    scale(image_->Pixels<uint16_t>(), ExpandPalette16(palette, format_), format_);
  } else {
    scale(image_->Pixels<uint32_t>(), ExpandPalette(palette, layout_), layout_);
  }
  return true;
}

const TRect& X11PageWindow::Visible() {
  if (placeChanged_) {
    // Asked only after the window's events: a round trip each.
    onScreen_ = OnScreen(display_, window_, width_, height_);
    placeChanged_ = false;
  }
  return onScreen_.Part;
}

bool X11PageWindow::FitsScreen() {
  Visible();
  return onScreen_.Fits;
}

void X11PageWindow::Show() {
  const PagePlacement& p = shown_;
  if (image_ && image_->shared) {
    XShmPutImage(display_, ::Window(window_), static_cast<GC>(gc_), image_->image, 0, 0, p.X, p.Y, unsigned(p.Width),
                 unsigned(p.Height), True);
    ++image_->copies;
  } else if (image_) {
    XPutImage(display_, ::Window(window_), static_cast<GC>(gc_), image_->image, 0, 0, p.X, p.Y, unsigned(p.Width),
              unsigned(p.Height));
  }
  if (!barsDrawn_) DrawBars();
  XFlush(display_);
}

void X11PageWindow::ReleaseImage() {
  XSync(display_, False);
  image_.reset();
}

void X11PageWindow::DrawBars() {
  const PagePlacement& p = placement_;
  const TRect& s = onScreen_.Part;
  XRectangle bars[4];
  int count = 0;
  // Each cut to the part on the screen, whose pixels fit X's 16-bit rectangles.
  const auto add = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const PagePlacement bar = Overlap({x, y, w, h}, {s.Left, s.Top, s.Width(), s.Height()});
    if (bar.Width > 0 && bar.Height > 0) {
      bars[count++] = XRectangle{short(bar.X), short(bar.Y), static_cast<unsigned short>(bar.Width),
                                 static_cast<unsigned short>(bar.Height)};
    }
  };
  add(0, 0, width_, p.Y);
  add(0, p.Y + p.Height, width_, height_ - p.Y - p.Height);
  add(0, p.Y, p.X, p.Height);
  add(p.X + p.Width, p.Y, width_ - p.X - p.Width, p.Height);
  if (count > 0) XFillRectangles(display_, ::Window(window_), static_cast<GC>(gc_), bars, count);
  barsDrawn_ = true;
}

}  // namespace x11
