/*
 * Draws pages into an X11 window through OpenGL, scaling included. Open yields a window only where
 * the choice, the module and the renderer allow it, and null otherwise. For each frame Prepare
 * expands the palette page to 32-bit pixels, places it in the last size given to Resize, adds the
 * frame rate box if asked and draws; Show then presents the result. The pixel buffers are members,
 * reused from frame to frame.
 */
#include "platform/linux/GlxPageWindow.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/PageImage.h"
#include "platform/linux/GpuSampling.h"

namespace desktop {

namespace {

// Only a forced choice is told why it failed; an automatic one falls back silently.
void Refuse(RendererChoice choice, const char* why) {
  if (choice == RendererChoice::Accelerated) std::fprintf(stderr, "korvane: %s: shared memory instead\n", why);
}

}  // namespace

std::unique_ptr<GlxPageWindow> GlxPageWindow::Open(Display* display, WindowHandle window, RendererChoice choice) {
  if (choice == RendererChoice::Software || (choice == RendererChoice::Automatic && !HasRenderNode())) return nullptr;
  const char* why = "";
  GlxModule* module = LoadGlxModule(why);
  if (!module) {
    Refuse(choice, why);
    return nullptr;
  }
  int32_t width = 0, height = 0;
  // The surface also reports the window's present size, which holds until the first Resize.
  std::unique_ptr<GlxSurface> surface = module->Open(display, window, width, height, why);
  if (!surface) {
    Refuse(choice, why);
    return nullptr;
  }
  // OpenGL drawn by the processor costs a core for what our own scaling does
  // in a fraction of one.
  if (choice == RendererChoice::Automatic && DrawnByProcessor(surface->Renderer())) return nullptr;
  return std::unique_ptr<GlxPageWindow>(new GlxPageWindow(display, window, std::move(surface), width, height));
}

GlxPageWindow::GlxPageWindow(Display* display, WindowHandle window, std::unique_ptr<GlxSurface> surface, int32_t width,
                             int32_t height)
    : display_(display), window_(window), surface_(std::move(surface)), width_(width), height_(height) {}

// Only remembered here; the next Prepare places the page by it.
void GlxPageWindow::Resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

// False means the window is gone and nothing was drawn, so there is no new frame to show.
bool GlxPageWindow::Prepare(const PageView& page, const TPaletteEntries& palette, FrameRateLine* frameRate) {
  // Nothing more is drawn once the window has gone; its end stays queued for
  // the owner's events.
  XEvent destroyed;
  if (!gone_ && XCheckTypedWindowEvent(display_, Window(window_), DestroyNotify, &destroyed)) {
    XPutBackEvent(display_, &destroyed);
    gone_ = true;
  }
  if (gone_) return false;
  pixels_.resize(size_t(page.Width) * size_t(page.Height));
  ExpandPage(page, ExpandPalette(palette), pixels_.data(), size_t(page.Width) * sizeof(uint32_t));
  GlxFrame frame;
  frame.WindowWidth = width_;
  frame.WindowHeight = height_;
  // The frame only points at the pixels, so pixels_ must stay as it is until Draw.
  frame.Page = {pixels_.data(), page.Width, page.Height};
  const PagePlacement place = PlacePage(page.Width, page.Height, width_, height_);
  // A window with no room for the page still gets a frame, but without quad or overlay.
  if (place.Width > 0 && place.Height > 0) {
    frame.Quad = QuadForNearestSampling(page.Width, page.Height, place);
    if (frameRate) DrawFrameRate(*frameRate, place, frame);
  }
  surface_->Draw(frame);
  return true;
}

// Puts the box in the picture's bottom left corner: with the picture at Y 60, 960 high, and a box
// 20 high, OverlayY is 60 + 960 - 20 = 1000. A box larger than the picture is cut to it first, so
// the overlay never starts above or left of it.
void GlxPageWindow::DrawFrameRate(FrameRateLine& frameRate, const PagePlacement& place, GlxFrame& frame) {
  int32_t width = 0, height = 0;
  frameRate.BoxSize(width, height);
  width = std::min(width, place.Width);
  height = std::min(height, place.Height);
  if (width <= 0 || height <= 0) return;
  // Only the box, drawn as it is cut off at the picture's edges, then put
  // there one texel to a pixel.
  frameRatePixels_.resize(size_t(width) * size_t(height));
  frameRate.Draw(frameRatePixels_.data(), size_t(width) * sizeof(uint32_t), width, height, PixelLayout{});
  frame.Overlay = {frameRatePixels_.data(), width, height};
  frame.OverlayX = place.X;
  frame.OverlayY = place.Y + place.Height - height;
}

void GlxPageWindow::Show() { surface_->Show(); }

}  // namespace desktop
