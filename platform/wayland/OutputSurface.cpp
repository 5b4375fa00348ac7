#include "platform/wayland/OutputSurface.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {
constexpr uint32_t Black = 0;
// Nothing here needs these two events, but libwayland ends the program when an event meets a null
// entry in its listener.
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
}  // namespace

// Only sends requests: Ready stays false until a configure event has been dispatched. The output
// is held by reference and read again on configure and in Follow, so it must outlive this surface.
// A full-screen role needs the connection's WmBase, the other two its LayerShell.
OutputSurface::OutputSurface(Connection& connection, const Output& output, SurfaceRole role)
    : connection_(connection),
      output_(output),
      surface_(wl_compositor_create_surface(connection.Compositor())),
      buffers_(connection.Shm()) {
  // Whether this is null decides between the two ways of drawing for the surface's whole life.
  if (connection.Viewporter()) viewport_ = wp_viewporter_get_viewport(connection.Viewporter(), surface_);
  if (role == SurfaceRole::FullScreen) {
    // The listeners are static because libwayland keeps the pointer to them, not a copy.
    static const xdg_surface_listener surfaceListener{SurfaceConfigure};
    static const xdg_toplevel_listener toplevelListener{ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                        ToplevelCapabilities};
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "KORVANE");
    xdg_toplevel_set_app_id(toplevel_, "korvane");
    xdg_toplevel_set_fullscreen(toplevel_, output.Handle);
  } else {
    static const zwlr_layer_surface_v1_listener layerListener{LayerConfigure, LayerClosed};
    const bool overlay = role == SurfaceRole::Overlay;
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        connection.LayerShell(), surface_, output.Handle,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "korvane");
    zwlr_layer_surface_v1_add_listener(layer_, &layerListener, this);
    // The whole output, over any panel's room.
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero leaves the size to the compositor, which the protocol allows only with opposite edges
    // anchored, as they are above.
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_,
                                                     overlay ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                                             : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    if (!overlay) {
      // A lock screen's background: clicks go to what lies above, never here.
      wl_region* nothing = wl_compositor_create_region(connection.Compositor());
      // An empty region takes no input, while a null one would take it everywhere. The surface
      // copies the region, so it can be destroyed at once.
      wl_surface_set_input_region(surface_, nothing);
      wl_region_destroy(nothing);
    }
  }
  // The first commit carries no buffer: the compositor answers with a size.
  wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface() {
  // The callback holds a pointer to this object, so it must not outlive it. The rest goes from the
  // inside out: the page's part before its parent, the toplevel before its xdg_surface, and the
  // surface itself last.
  if (frame_) wl_callback_destroy(frame_);
  page_.reset();
  if (viewport_) wp_viewport_destroy(viewport_);
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

void OutputSurface::LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                                   uint32_t height) {
  auto* self = static_cast<OutputSurface*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  self->Resize(width, height);
}

void OutputSurface::LayerClosed(void* data, zwlr_layer_surface_v1*) {
  // Only noted here: Ready turns false, and the objects stay until the destructor.
  static_cast<OutputSurface*>(data)->closed_ = true;
}

void OutputSurface::ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* self = static_cast<OutputSurface*>(data);
  // Kept aside because the toplevel's size counts only once the xdg_surface's own configure ends
  // the round.
  self->pendingWidth_ = width;
  self->pendingHeight_ = height;
}

void OutputSurface::ToplevelClose(void* data, xdg_toplevel*) { static_cast<OutputSurface*>(data)->closed_ = true; }

void OutputSurface::SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* self = static_cast<OutputSurface*>(data);
  xdg_surface_ack_configure(surface, serial);
  int64_t width = self->pendingWidth_, height = self->pendingHeight_;
  // No size given: the window's own choice, which for a full-screen one is the output's.
  if (width <= 0 || height <= 0) {
    const int32_t scale = self->output_.Scale;
    width = self->output_.ModeWidth > 0 ? self->output_.ModeWidth / scale : 640;
    height = self->output_.ModeHeight > 0 ? self->output_.ModeHeight / scale : 480;
  }
  self->Resize(width, height);
}

void OutputSurface::Resize(int64_t width, int64_t height) {
  // Kept within what the protocol's sizes can say; past that it is refused anyway.
  const auto units = [](int64_t size) { return int32_t(std::clamp<int64_t>(size, 0, INT32_MAX)); };
  if (units(width) == width_ && units(height) == height_ && scale_ == output_.Scale) return;
  width_ = units(width);
  height_ = units(height);
  scale_ = output_.Scale;
  stale_ = true;
  buffers_.Clear();
  const auto pixels = RealPixels(width, height, scale_);
  pixels_ = pixels.value_or(PixelSize{});
  if (pixels || !Ready()) return;
  std::fprintf(stderr,
               "korvane: the compositor asks for %lld x %lld at a scale of %d, more than the saver draws on an "
               "output (%lld pixels on a side, %lld in all): %s\n",
               static_cast<long long>(width), static_cast<long long>(height), scale_, static_cast<long long>(MaxSide),
               static_cast<long long>(MaxPixels), viewport_ ? "it stays black" : "the saver cannot cover it");
  // Without stretching, black too takes a buffer of the output's size.
  if (!viewport_) std::exit(1);
}

void OutputSurface::Follow() {
  // Before the first configure there is no size to rescale, and that configure takes the scale
  // itself.
  if (width_ > 0 && scale_ != output_.Scale) Resize(width_, height_);
}

void OutputSurface::FrameShown(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<OutputSurface*>(data);
  // A callback fires once. Clearing frame_ keeps AskFrame and the destructor from destroying it a
  // second time.
  wl_callback_destroy(callback);
  self->frame_ = nullptr;
  self->frameDone_ = true;
}

// Must come before the surface's commit, since the request belongs to the frame committed next. A
// callback still waiting is replaced, so an older frame cannot report this one as done.
void OutputSurface::AskFrame(wl_surface* surface) {
  static const wl_callback_listener frameListener{FrameShown};
  if (frame_) wl_callback_destroy(frame_);
  frame_ = wl_surface_frame(surface);
  wl_callback_add_listener(frame_, &frameListener, this);
  frameDone_ = false;
}

void OutputSurface::ShowBlack() {
  if (viewport_) {
    if (page_) {
      // Its frame callback goes with it.
      page_.reset();
      if (frame_) wl_callback_destroy(frame_);
      frame_ = nullptr;
      // With the callback gone, nothing else would set this again and FrameDone would stay false.
      frameDone_ = true;
    }
    if (stale_) ShowBackdrop();
    return;
  }
  ShmBuffer* buffer = buffers_.Free(Width(), Height());
  if (!buffer) return;
  // A buffer without Bars has held no page and is still black. Resetting them lets ShowPage take
  // this one for a fresh buffer again.
  if (buffer->Bars) {
    FillBars({}, buffer->Pixels(), buffer->Width(), buffer->Height(), buffer->Pitch(), Black);
    buffer->Bars.reset();
  }
  ShowWhole(*buffer, {0, 0, buffer->Width(), buffer->Height()});
}

void OutputSurface::ShowPage(const PageView& page, const PixelPalette& colours) {
  const PagePlacement placement = PlacePage(page.Width, page.Height, Width(), Height());
  // An output of a few pixels (a mode of 1 x 1) has no room for a row of the page.
  if (placement.Width == 0 || placement.Height == 0) return ShowBlack();
  if (viewport_) {
    // Placed afresh with the surface's size: the move, the page's first frame
    // there and the black beneath in one commit.
    const bool place = stale_ || !page_;
    if (!page_) page_ = std::make_unique<PageSubsurface>(connection_, surface_);
    if (place) page_->Place(placement, scale_);
    ShmBuffer* buffer = page_->FreeBuffer();
    if (!buffer) return;
    const PagePlacement inside = page_->Inside();
    scaler_.Scale(page, colours, inside, buffer->Pixels(), buffer->Pitch());
    AskFrame(page_->Surface());
    // The rounding's edge stays black in every buffer: only the page changes.
    page_->Show(*buffer, place ? PagePlacement{0, 0, buffer->Width(), buffer->Height()} : inside);
    if (place) {
      ShowBackdrop();
      page_->Placed();
    }
    return;
  }
  ShmBuffer* buffer = buffers_.Free(Width(), Height());
  if (!buffer) return;
  const int32_t width = buffer->Width(), height = buffer->Height();
  // A fresh buffer is black all over, so its bars are right for any placement.
  const bool barsRight = !buffer->Bars || *buffer->Bars == placement;
  if (!barsRight) FillBars(placement, buffer->Pixels(), width, height, buffer->Pitch(), Black);
  buffer->Bars = placement;
  scaler_.Scale(page, colours, placement, buffer->Pixels(), buffer->Pitch());
  // Only the page changes from frame to frame once a buffer has been shown whole.
  ShowWhole(*buffer, stale_ || !barsRight ? PagePlacement{0, 0, width, height} : placement);
}

void OutputSurface::ShowBackdrop() {
  // The middle of three by three black pixels: stretching one uniform pixel
  // cannot blur, and a compositor that samples a hair past it (sway's
  // processor renderer does, at the bottom) still finds black.
  if (!backdrop_) {
    // Made once and never drawn into, so it needs no Busy mark and can be attached again after
    // every resize.
    backdrop_ = std::make_unique<ShmBuffer>(connection_.Shm(), 3, 3);
    wp_viewport_set_source(viewport_, wl_fixed_from_int(1), wl_fixed_from_int(1), wl_fixed_from_int(1),
                           wl_fixed_from_int(1));
  }
  wp_viewport_set_destination(viewport_, width_, height_);
  // The source rectangle is measured after the buffer scale, so only scale 1 makes it the middle
  // pixel; a side of 3 would not be a multiple of 2 either.
  wl_surface_set_buffer_scale(surface_, 1);
  wl_surface_attach(surface_, backdrop_->Handle(), 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, 3, 3);
  wl_surface_commit(surface_);
  stale_ = false;
}

void OutputSurface::ShowWhole(ShmBuffer& buffer, const PagePlacement& damage) {
  wl_surface_set_buffer_scale(surface_, scale_);
  wl_surface_attach(surface_, buffer.Handle(), 0, 0);
  wl_surface_damage_buffer(surface_, damage.X, damage.Y, damage.Width, damage.Height);
  AskFrame(surface_);
  wl_surface_commit(surface_);
  // From the commit on the compositor may read the buffer, so it must not be drawn into until
  // released.
  buffer.Busy = true;
  stale_ = false;
}

}  // namespace wayland
