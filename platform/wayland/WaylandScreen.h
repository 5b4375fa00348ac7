// The saver's surfaces, one on every output, as a presenter: the page on the
// first output (or on every one, as a desktop's background), the others black,
// placed with sharp pixels (PlacePage) and paced by the scene's 60 Hz clock
// and the compositor's frame callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FramePacer.h"
#include "platform/PageImage.h"
#include "platform/Presenter.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/OutputSurface.h"
#include "platform/wayland/SurfaceBounds.h"

struct wl_surface;

namespace wayland {

class WaylandScreen : public Presenter {
 public:
  // Throws NoDisplay when the compositor lacks what the role needs.
  WaylandScreen(Connection& connection, SurfaceRole role, bool pageOnEvery);
  ~WaylandScreen() override;

  // Waits for the scene's next step, then shows the page. Once a quit signal
  // has come it returns at once, so a fade in progress ends without delay.
  void Present(const PageView& page, const TPaletteEntries& palette) override;
  // Draws what has gone out of date (a new, resized or rescaled surface)
  // with the last page, while no frame comes.
  void Refresh();
  // Neither throws: a frame that cannot be made is left out, so that input
  // and the quit signals are still handled; a failure that lasts
  // (LastingFailure) ends the program with one line and the status 1.
  // Whether a surface was asked to close, or every one has been taken away.
  bool CloseAsked() const;
  // The surfaces, for the input that arrives on them.
  bool Owns(const wl_surface* surface) const;

 private:
  void Add(const Output& output);
  void Remove(const Output& output);
  // The surface that shows the page: the first that may be drawn.
  OutputSurface* PageSurface() const;
  bool ShowsPage(const OutputSurface& surface) const;
  void Draw(OutputSurface& surface);
  void WaitForStep();

  Connection& connection_;
  SurfaceRole role_;
  bool pageOnEvery_;
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
  bool hadSurface_ = false;
  // The last page and its colours, for surfaces that need it again.
  std::vector<uint8_t> page_;
  PixelPalette colours_{};
  bool havePage_ = false;
  LastingFailure failure_;
  FramePacer pacer_;  // in steady_clock ticks
};

}  // namespace wayland
