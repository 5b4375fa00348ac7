// One output's surface: a layer of the desktop or a full-screen window, with
// two buffers of the output's size in real pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/PageImage.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/ShmBuffer.h"

struct wl_array;
struct wl_callback;
struct wl_surface;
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
  // Its size in pixels: the compositor's size for it times the output's scale.
  int32_t Width() const { return width_ * scale_; }
  int32_t Height() const { return height_ * scale_; }
  // What it shows is out of date: never drawn, resized or rescaled.
  bool Stale() const { return stale_; }
  // The compositor has shown the last frame, or none was shown yet.
  bool FrameDone() const { return frameDone_; }

  // The output's scale may have changed.
  void Follow();
  // A buffer of the current size that the compositor does not read; null
  // when it still reads both.
  ShmBuffer* FreeBuffer();
  // Shows the buffer, of which only damage (in its pixels) changed since it was last shown.
  void Show(ShmBuffer& buffer, const PagePlacement& damage);

  // For the page on this surface: keeps what it works out for one placement.
  PageScaler Scaler;

 private:
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                             uint32_t height);
  static void LayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, int32_t width, int32_t height, wl_array*);
  static void ToplevelClose(void* data, xdg_toplevel* toplevel);
  static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);
  static void FrameShown(void* data, wl_callback* callback, uint32_t time);
  void Resize(int32_t width, int32_t height);

  Connection& connection_;
  const Output& output_;
  wl_surface* surface_;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  int32_t pendingWidth_ = 0, pendingHeight_ = 0;  // of a toplevel's configure, until it is acknowledged
  int32_t width_ = 0, height_ = 0;                // in the compositor's units
  int32_t scale_ = 1;
  bool closed_ = false;
  bool stale_ = true;
  bool frameDone_ = true;
  wl_callback* frame_ = nullptr;
  std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
};

}  // namespace wayland
