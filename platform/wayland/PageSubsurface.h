// The page's own part of an output's surface: a subsurface of the page's size
// (rounded out to whole units of the output's scale), so that its two buffers
// hold the page and no bars. It takes no input: that goes to the surface below.
#pragma once

#include <cstdint>

#include "platform/PageImage.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/ShmBuffer.h"

struct wl_subsurface;
struct wl_surface;

namespace wayland {

class PageSubsurface {
 public:
  PageSubsurface(Connection& connection, wl_surface* parent);
  ~PageSubsurface();
  PageSubsurface(const PageSubsurface&) = delete;
  PageSubsurface& operator=(const PageSubsurface&) = delete;

  wl_surface* Surface() const { return surface_; }
  // Over the placement (in the parent's pixels, at that buffer scale). The
  // move and the next Show take effect together with the parent's next
  // commit, after which Placed lets its frames show on their own again.
  void Place(const PagePlacement& placement, int32_t scale);
  void Placed();
  // The placement within its own buffers.
  PagePlacement Inside() const { return inside_; }
  // A buffer of its size that the compositor does not read; null while it reads both.
  ShmBuffer* FreeBuffer() { return buffers_.Free(area_.Width, area_.Height); }
  // Shows the buffer, of which only damage (in its pixels) changed since it was last shown.
  void Show(ShmBuffer& buffer, const PagePlacement& damage);

 private:
  wl_surface* surface_;
  wl_subsurface* subsurface_;
  PagePlacement area_;    // on the parent, in its pixels
  PagePlacement inside_;  // the page within area_
  BufferPair buffers_;
};

}  // namespace wayland
