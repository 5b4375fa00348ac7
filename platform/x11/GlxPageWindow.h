// The pages through OpenGL on a window, ours or another program's (GLX, as
// XScreenSaver's GL hacks draw on the daemon's): the page through the palette
// at its own size into a streaming texture each frame, scaled by the GPU with nearest sampling
// (PlacePage, QuadForNearestSampling), the bars cleared by the GPU. The
// processor neither scales nor reads anything back: its work per frame is
// the page's 640 x 480 x 4 bytes and their upload. The drawing is the GLX
// module's (GlxModule), on GlxThread's thread, context and connection.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/x11/FrameRateLine.h"
#include "platform/x11/GlxThread.h"

struct _XDisplay;

namespace x11 {

// The page on a window of that size at its place there (PlacePage, as shared
// memory places it).
GlxFrame PageFrame(const GlxPixels& page, int32_t windowWidth, int32_t windowHeight, const PagePlacement& place);

class GlxPageWindow {
 public:
  // Through gl, once it draws, at the window's size as its owner knows it; the
  // window's events come on display.
  GlxPageWindow(_XDisplay* display, WindowHandle window, std::unique_ptr<GlxThread> gl, int32_t width, int32_t height);
  GlxPageWindow(const GlxPageWindow&) = delete;
  GlxPageWindow& operator=(const GlxPageWindow&) = delete;

  // The window's size, as its owner learns it (ConfigureNotify).
  void Resize(int32_t width, int32_t height);
  // The page through the palette, and the frame to draw it in, bars and all,
  // with frameRate's line over the picture's lower left at the screen's own
  // pixels, as shared memory shows it; false once the window has gone.
  bool Prepare(const PageView& page, const TPaletteEntries& palette, FrameRateLine* frameRate = nullptr);
  // Hands what Prepare made to OpenGL's thread, which draws and shows it.
  void Show();
  uint64_t FramesShown() const { return gl_->FramesShown(); }

 private:
  // frameRate's box, cut off at the picture's edges, into the frame's overlay.
  void DrawFrameRate(FrameRateLine& frameRate, const PagePlacement& place);

  _XDisplay* display_;
  WindowHandle window_;
  std::unique_ptr<GlxThread> gl_;
  bool gone_ = false;
  int32_t width_, height_;
  GlxFrameBuffers frame_;  // the next frame, as Prepare makes it
};

}  // namespace x11
