// One output's surface: a layer of the desktop or a full-screen window. Where
// the compositor stretches buffers, it shows one black pixel stretched to the
// output's size and the page in a part of its own, in real pixels; elsewhere
// the page and its bars in two buffers of the output's size.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/PageImage.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/PageSubsurface.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/SurfaceBounds.h"

struct wl_array;
struct wl_callback;
struct wl_surface;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace wayland {

enum class SurfaceRole {
  Overlay,     // above everything, full-screen windows too, and holding the keyboard
  Background,  // below everything, taking no input
  FullScreen,  // a full-screen window, where there is no layer shell
};

class OutputSurface {
 public:
  OutputSurface(Connection& connection, const Output& output, SurfaceRole role);
  ~OutputSurface();
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  const Output& On() const { return output_; }
  wl_surface* Surface() const { return surface_; }
  // The compositor has given it a size and not taken it away: it may be drawn.
  bool Ready() const { return width_ > 0 && height_ > 0 && !closed_; }
  // Taken away by the compositor, or asked to close.
  bool Closed() const { return closed_; }
  // Its size in real pixels is more than the saver draws (SurfaceBounds):
  // it only ever shows black, stretched from one pixel.
  bool Refused() const { return Ready() && pixels_.Width == 0; }
  // Its size in pixels: the compositor's size for it times the output's
  // scale; 0 when refused.
  int32_t Width() const { return pixels_.Width; }
  int32_t Height() const { return pixels_.Height; }
  // What it shows is out of date: never drawn, resized or rescaled.
  bool Stale() const { return stale_; }
  // The compositor has shown the last frame, or none was shown yet.
  bool FrameDone() const { return frameDone_; }

  // The output's scale may have changed.
  void Follow();
  // Black all over.
  void ShowBlack();
  // The page where PlacePage puts it, the rest black; black all over where
  // the page would get no pixel. Left out while the compositor still reads
  // both buffers: the next frame brings its pixels.
  void ShowPage(const PageView& page, const PixelPalette& colours);

 private:
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                             uint32_t height);
  static void LayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, int32_t width, int32_t height, wl_array*);
  static void ToplevelClose(void* data, xdg_toplevel* toplevel);
  static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);
  static void FrameShown(void* data, wl_callback* callback, uint32_t time);
  // In the compositor's units, as it sent them.
  void Resize(int64_t width, int64_t height);
  // The black pixel stretched over the whole surface.
  void ShowBackdrop();
  // Without stretching: the buffer, of the surface's size, of which only
  // damage (in its pixels) changed since it was last shown.
  void ShowWhole(ShmBuffer& buffer, const PagePlacement& damage);
  // The next frame callback, on the surface that shows the frames.
  void AskFrame(wl_surface* surface);

  Connection& connection_;
  const Output& output_;
  wl_surface* surface_;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  int32_t pendingWidth_ = 0, pendingHeight_ = 0;  // of a toplevel's configure, until it is acknowledged
  int32_t width_ = 0, height_ = 0;                // in the compositor's units
  int32_t scale_ = 1;
  PixelSize pixels_;
  bool closed_ = false;
  bool stale_ = true;
  bool frameDone_ = true;
  wl_callback* frame_ = nullptr;
  wp_viewport* viewport_ = nullptr;  // null where the compositor stretches no buffers
  std::unique_ptr<ShmBuffer> backdrop_;
  std::unique_ptr<PageSubsurface> page_;  // while it shows the page, when stretched
  BufferPair buffers_;                    // of the surface's size, when not stretched
  PageScaler scaler_;
};

}  // namespace wayland
