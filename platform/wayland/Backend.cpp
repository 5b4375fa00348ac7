#include "platform/wayland/Backend.h"

namespace wayland {

namespace {
SurfaceRole RoleFor(SaverBackend::Mode mode, const Connection& connection) {
  if (mode == SaverBackend::Mode::Layer) return SurfaceRole::Background;
  // Only a layer above every window is sure to cover full-screen ones and keep the keys.
  return connection.LayerShell() ? SurfaceRole::Overlay : SurfaceRole::FullScreen;
}
}  // namespace

SaverBackend::SaverBackend(Mode mode, Connection& connection, OsServices& os, RegistryBackend& registry,
                           GlyphSource& glyphs)
    : screen_(connection, RoleFor(mode, connection), mode == Mode::Layer),
      events_(connection, screen_, mode == Mode::Run),
      Services{os, registry, screen_, glyphs, clock_, events_} {}

}  // namespace wayland
