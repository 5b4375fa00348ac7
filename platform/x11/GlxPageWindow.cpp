/*
 * Turns each page into a frame for OpenGL's thread in two steps: Prepare fills frame_, then Show
 * hands it over. Prepare expands the page through the palette, places it by the window size last
 * given to the constructor or Resize, and adds the frame rate's box when asked. Once the window is
 * seen destroyed, Prepare returns false for good.
 */
#include "platform/x11/GlxPageWindow.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <utility>

#include "platform/PageImage.h"
#include "platform/x11/GpuSampling.h"

namespace x11 {

GlxPageWindow::GlxPageWindow(Display* display, WindowHandle window, std::unique_ptr<GlxThread> gl, int32_t width,
                             int32_t height)
    : display_(display), window_(window), gl_(std::move(gl)), width_(width), height_(height) {}

void GlxPageWindow::Resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

GlxFrame PageFrame(const GlxPixels& page, int32_t windowWidth, int32_t windowHeight, const PagePlacement& place) {
  GlxFrame frame;
  frame.WindowWidth = windowWidth;
  frame.WindowHeight = windowHeight;
  frame.Page = page;
  // Without an area the quad stays empty, which also keeps Prepare from adding an overlay.
  if (place.Width > 0 && place.Height > 0) frame.Quad = QuadForNearestSampling(page.Width, page.Height, place);
  return frame;
}

bool GlxPageWindow::Prepare(const PageView& page, const TPaletteEntries& palette, FrameRateLine* frameRate) {
  // Nothing more is drawn once the window has gone; its end stays queued for
  // the owner's events.
  XEvent destroyed;
  if (!gone_ && XCheckTypedWindowEvent(display_, Window(window_), DestroyNotify, &destroyed)) {
    XPutBackEvent(display_, &destroyed);
    gone_ = true;
  }
  if (gone_) return false;
  std::vector<uint32_t>& pixels = frame_.Page;
  // Sized anew each time, because Show swaps in buffers that may be empty or of another size.
  pixels.resize(size_t(page.Width) * size_t(page.Height));
  ExpandPage(page, ExpandPalette(palette), pixels.data(), size_t(page.Width) * sizeof(uint32_t));
  const PagePlacement place = PlacePage(page.Width, page.Height, width_, height_);
  // Replaces the whole frame, so the last overlay does not linger.
  frame_.Frame = PageFrame({pixels.data(), page.Width, page.Height}, width_, height_, place);
  if (frameRate && frame_.Frame.Quad.Width > 0) DrawFrameRate(*frameRate, place);
  return true;
}

void GlxPageWindow::DrawFrameRate(FrameRateLine& frameRate, const PagePlacement& place) {
  int32_t width = 0, height = 0;
  frameRate.BoxSize(width, height);
  width = std::min(width, place.Width);
  height = std::min(height, place.Height);
  if (width <= 0 || height <= 0) return;
  // Only the box, drawn as it is cut off at the picture's edges, then put
  // there one texel to a pixel.
  std::vector<uint32_t>& pixels = frame_.Overlay;
  pixels.resize(size_t(width) * size_t(height));
  frameRate.Draw(pixels.data(), size_t(width) * sizeof(uint32_t), width, height, PixelLayout{});
  GlxFrame& frame = frame_.Frame;
  frame.Overlay = {pixels.data(), width, height};
  frame.OverlayX = place.X;
  // Bottom edges meet: a picture at Y 60, 960 high, puts a box 46 high at 974.
  frame.OverlayY = place.Y + place.Height - height;
}

// Swaps the buffers, so frame_ holds older contents until the next Prepare.
void GlxPageWindow::Show() { gl_->Show(frame_); }

}  // namespace x11
