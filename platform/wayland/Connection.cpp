/*
 * Connects to the Wayland compositor, binds the globals the program uses and pumps its events.
 * Roundtrip and Pump dispatch them on the calling thread, where the static listeners record
 * outputs and seat and pass changes on through the OutputAdded, OutputChanged, OutputRemoved and
 * SeatChanged hooks. Open returns null when there is no compositor to connect to; a connection
 * that fails later ends the process in Lost, so callers get no error to handle.
 */
#include "platform/wayland/Connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// The compositor may take a client that leaves pings unanswered for hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener WmBaseListener{Ping};

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {
}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may announce several modes; only the one in use gives its size.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* output = static_cast<Output*>(data);
  output->ModeWidth = width;
  output->ModeHeight = height;
}
// Held back until OutputDone, which marks the end of a round of properties.
void OutputScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->PendingScale = factor; }
void OutputText(void*, wl_output*, const char*) {}
void SeatName(void*, wl_seat*, const char*) {}

template <typename Interface>
Interface* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
                uint32_t wanted) {
  // Binding a version above the offered one is a protocol error: offered 3 and wanted 4 binds 3,
  // offered 6 and wanted 4 binds 4.
  return static_cast<Interface*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

std::unique_ptr<Connection> Connection::Open() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<Connection> connection(new Connection(display));
  // The globals, then the properties of the outputs they named.
  connection->Roundtrip();
  connection->Roundtrip();
  return connection;
}

Connection::Connection(wl_display* display) : display_(display) {
  static const wl_registry_listener listener{Global, GlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
}

Connection::~Connection() {
  // Every proxy must go before the display is disconnected, as destroying one still uses the
  // connection.
  for (const auto& output : outputs_) wl_output_destroy(output->Handle);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (seat_) wl_seat_destroy(seat_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void Connection::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* self = static_cast<Connection*>(data);
  const std::string_view kind(interface);
  if (kind == wl_compositor_interface.name) {
    // 4: damage in buffer pixels.
    self->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (kind == wl_shm_interface.name) {
    self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (kind == wl_subcompositor_interface.name) {
    self->subcompositor_ = Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
  } else if (kind == wp_viewporter_interface.name) {
    self->viewporter_ = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (kind == wl_seat_interface.name && !self->seat_) {
    static const wl_seat_listener listener{Capabilities, SeatName};
    self->seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    // Kept because GlobalRemove gives only this number. With several seats the first is used; once
    // it is removed, a seat announced later can take its place.
    self->seatName_ = name;
    wl_seat_add_listener(self->seat_, &listener, self);
  } else if (kind == xdg_wm_base_interface.name) {
    self->wmBase_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self->wmBase_, &WmBaseListener, nullptr);
  } else if (kind == zwlr_layer_shell_v1_interface.name) {
    self->layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
  } else if (kind == wl_output_interface.name) {
    self->AddOutput(name, version);
  }
}

void Connection::AddOutput(uint32_t name, uint32_t version) {
  static const wl_output_listener listener{OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText, OutputText};
  auto output = std::make_unique<Output>();
  output->Name = name;
  output->Owner = this;
  // 2: the scale and the end of each round of properties.
  output->Handle = Bind<wl_output>(registry_, name, &wl_output_interface, version, 2);
  // The listener keeps this pointer. The Output lives on the heap, so it stays valid when outputs_
  // grows and moves its elements.
  wl_output_add_listener(output->Handle, &listener, output.get());
  outputs_.push_back(std::move(output));
}

void Connection::OutputDone(void* data, wl_output*) {
  auto& output = *static_cast<Output*>(data);
  output.Scale = std::max(output.PendingScale, 1);
  // The first finished round reports the output as added, each later one as changed.
  const bool first = !output.Known;
  output.Known = true;
  Connection& self = *output.Owner;
  const auto& report = first ? self.OutputAdded : self.OutputChanged;
  // An unset hook is skipped; during Open no caller holds the connection yet to set one.
  if (report) report(output);
}

void Connection::Capabilities(void* data, wl_seat*, uint32_t capabilities) {
  auto* self = static_cast<Connection*>(data);
  self->seatCapabilities_ = capabilities;
  if (self->SeatChanged) self->SeatChanged();
}

void Connection::GlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<Connection*>(data);
  auto& outputs = self->outputs_;
  const auto gone = std::find_if(outputs.begin(), outputs.end(), [name](const auto& o) { return o->Name == name; });
  if (gone != outputs.end()) {
    // Only an output that has completed a round is reported as removed, matching its earlier
    // report as added. The hook runs while the handle and the Output still exist, so it can let go
    // of what refers to them.
    if ((*gone)->Known && self->OutputRemoved) self->OutputRemoved(**gone);
    wl_output_destroy((*gone)->Handle);
    outputs.erase(gone);
  } else if (name == self->seatName_ && self->seat_) {
    // Its keyboard and pointer go with it.
    self->seatCapabilities_ = 0;
    // Told with no capabilities left but before the seat is destroyed, so the handler can release
    // its devices first.
    if (self->SeatChanged) self->SeatChanged();
    wl_seat_destroy(self->seat_);
    self->seat_ = nullptr;
  }
}

void Connection::Lost() {
  const int error = wl_display_get_error(display_);
  std::fprintf(stderr, "korvane: the connection to the compositor has gone (%s)\n",
               std::strerror(error ? error : EPIPE));
  // Does not return, so the code after each check can rely on a working connection.
  std::exit(1);
}

void Connection::CheckError() {
  if (wl_display_get_error(display_) != 0) Lost();
}

// The timeout is poll's: 0 only looks, a negative one waits without limit. The extra descriptors
// merely end the wait; reading them is left to the caller.
void Connection::Pump(int timeoutMs, const std::vector<int>& fds) {
  // Preparing fails while events are still queued. Dispatching them first keeps poll from sleeping
  // on events that have already been read.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) Lost();
  }
  // A full socket takes the rest when it has room again.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    // Each successful prepare must end in one read or one cancel, otherwise other readers of the
    // display would block.
    wl_display_cancel_read(display_);
    Lost();
  }
  std::vector<pollfd> watched{{wl_display_get_fd(display_), POLLIN, 0}};
  for (int fd : fds) {
    if (fd >= 0) watched.push_back({fd, POLLIN, 0});
  }
  const int ready = poll(watched.data(), watched.size(), timeoutMs);
  // Hang-up and error also go to the read, which then reports the failure.
  if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    if (wl_display_read_events(display_) < 0) Lost();
  } else {
    // Reached on a timeout, on a signal that interrupts poll, or when only another descriptor is
    // ready.
    wl_display_cancel_read(display_);
  }
  // Reading only queues the events; the listeners run here.
  if (wl_display_dispatch_pending(display_) < 0) Lost();
  CheckError();
}

void Connection::Roundtrip() {
  // Blocks until the compositor has handled every request sent so far and the events it answered
  // with are dispatched.
  if (wl_display_roundtrip(display_) < 0) Lost();
}

}  // namespace wayland
