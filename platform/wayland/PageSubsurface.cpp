#include "platform/wayland/PageSubsurface.h"

#include <wayland-client.h>

namespace wayland {

namespace {
int32_t RoundDown(int32_t value, int32_t unit) { return value / unit * unit; }
int32_t RoundUp(int32_t value, int32_t unit) { return (value + unit - 1) / unit * unit; }
}  // namespace

PageSubsurface::PageSubsurface(Connection& connection, wl_surface* parent)
    : surface_(wl_compositor_create_surface(connection.Compositor())),
      subsurface_(wl_subcompositor_get_subsurface(connection.Subcompositor(), surface_, parent)),
      buffers_(connection.Shm()) {
  wl_region* nothing = wl_compositor_create_region(connection.Compositor());
  wl_surface_set_input_region(surface_, nothing);
  wl_region_destroy(nothing);
}

PageSubsurface::~PageSubsurface() {
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

void PageSubsurface::Place(const PagePlacement& placement, int32_t scale) {
  // A surface's size is in whole units of the compositor's: its buffer's
  // sides must be multiples of the scale.
  const int32_t left = RoundDown(placement.X, scale), top = RoundDown(placement.Y, scale);
  area_ = {left, top, RoundUp(placement.X + placement.Width, scale) - left,
           RoundUp(placement.Y + placement.Height, scale) - top};
  inside_ = {placement.X - left, placement.Y - top, placement.Width, placement.Height};
  // Held until the parent's commit, so that no frame shows the page moved
  // and not yet resized, or the other way round.
  wl_subsurface_set_sync(subsurface_);
  wl_subsurface_set_position(subsurface_, left / scale, top / scale);
  wl_surface_set_buffer_scale(surface_, scale);
}

void PageSubsurface::Placed() { wl_subsurface_set_desync(subsurface_); }

void PageSubsurface::Show(ShmBuffer& buffer, const PagePlacement& damage) {
  wl_surface_attach(surface_, buffer.Handle(), 0, 0);
  wl_surface_damage_buffer(surface_, damage.X, damage.Y, damage.Width, damage.Height);
  wl_surface_commit(surface_);
  buffer.Busy = true;
}

}  // namespace wayland
