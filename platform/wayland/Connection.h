// The connection to a Wayland compositor and the globals the saver binds:
// the compositor, shared memory, subsurfaces and their scaling, the first
// seat, the shells and every output, followed as they come and go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

namespace wayland {

struct Output {
  uint32_t Name = 0;  // the registry's
  wl_output* Handle = nullptr;
  int32_t Scale = 1;
  // The current mode, in pixels; 0 until the compositor has told.
  int32_t ModeWidth = 0, ModeHeight = 0;
  // The compositor has sent every property at least once.
  bool Known = false;
  // What the compositor has sent of the next round, and to whom it tells the round's end.
  int32_t PendingScale = 1;
  class Connection* Owner = nullptr;
};

class Connection {
 public:
  // Through $WAYLAND_SOCKET when set, else $WAYLAND_DISPLAY; null when no
  // compositor answers. Returns once the first properties of every output are known.
  static std::unique_ptr<Connection> Open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  // Both null unless the compositor offers both: a part of a surface of its
  // own, and a surface's buffer stretched to a size.
  wl_subcompositor* Subcompositor() const { return viewporter_ ? subcompositor_ : nullptr; }
  wp_viewporter* Viewporter() const { return subcompositor_ ? viewporter_ : nullptr; }
  wl_seat* Seat() const { return seat_; }
  // What the seat has (WL_SEAT_CAPABILITY_*), as it last told.
  uint32_t SeatCapabilities() const { return seatCapabilities_; }
  xdg_wm_base* WmBase() const { return wmBase_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }

  // An output came, its properties changed, or it is about to go (still valid then).
  std::function<void(Output&)> OutputAdded;
  std::function<void(Output&)> OutputChanged;
  std::function<void(Output&)> OutputRemoved;
  // The seat's keyboard or pointer came or went.
  std::function<void()> SeatChanged;

  // Sends what is queued, waits up to timeoutMs (negative: no limit) for the
  // compositor's events or for one of fds to become readable, and dispatches
  // the events that came. A lost connection ends the program with one line and 1.
  void Pump(int timeoutMs, const std::vector<int>& fds = {});
  // Until the compositor has handled everything sent so far.
  void Roundtrip();

 private:
  explicit Connection(wl_display* display);
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);
  static void OutputDone(void* data, wl_output* output);
  static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
  void AddOutput(uint32_t name, uint32_t version);
  [[noreturn]] void Lost();
  void CheckError();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t seatName_ = 0;
  uint32_t seatCapabilities_ = 0;
  xdg_wm_base* wmBase_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace wayland
