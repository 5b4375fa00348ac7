// Wayland: the compositor's idle notifications, where it applies its own
// inhibitors (zwp_idle_inhibit) too.
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Sources.h"
#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace idle {

namespace {

// Lives in a poll loop: after Start, its owner calls Prepare before each wait on Fd and Dispatch
// after it. It owns the connection it is given; the listener is only referred to and must outlive
// it.
class WaylandIdle : public IdleSource {
 public:
  WaylandIdle(wl_display* display, Listener& listener) : display_(display), listener_(listener) {}
  // Notifications go before the objects that made them, and the connection last, since all the
  // others live on it. The checks let a Start that failed half way be torn down too.
  ~WaylandIdle() override {
    if (notification_) ext_idle_notification_v1_destroy(notification_);
    if (timeout_) org_kde_kwin_idle_timeout_release(timeout_);
    if (notifier_) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  // False means no idle notifications from this compositor: the connection failed, or there is no
  // seat or neither protocol.
  bool Start(uint32_t delayMs) {
    // Static because libwayland keeps the pointer to the listener and does not copy it.
    static constexpr wl_registry_listener registryListener{&WaylandIdle::OnGlobal, &WaylandIdle::OnGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // OnGlobal runs inside this round trip and fills seat_, notifier_ and kdeIdle_, so they can be
    // tested right after it.
    if (wl_display_roundtrip(display_) < 0 || !seat_) return false;
    // Where both protocols are offered, ext-idle-notify wins and the KDE one stays bound but
    // unused.
    if (notifier_) {
      static constexpr ext_idle_notification_v1_listener listener{&WaylandIdle::OnIdled, &WaylandIdle::OnResumed};
      notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, delayMs, seat_);
      ext_idle_notification_v1_add_listener(notification_, &listener, this);
    } else if (kdeIdle_) {
      static constexpr org_kde_kwin_idle_timeout_listener listener{&WaylandIdle::OnIdled, &WaylandIdle::OnResumed};
      timeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, delayMs);
      org_kde_kwin_idle_timeout_add_listener(timeout_, &listener, this);
    } else {
      return false;
    }
    // The request sits in the client's buffer until it is flushed, and the compositor cannot count
    // the delay before it arrives.
    return wl_display_flush(display_) >= 0;
  }

  std::string Name() const override {
    return notifier_ ? "the Wayland compositor's ext-idle-notify-v1" : "the Wayland compositor's org_kde_kwin_idle";
  }

  int Fd() override { return wl_display_get_fd(display_); }

  // prepare_read refuses while events are queued, so these are dispatched first, which may already
  // call the listener. On EAGAIN the socket is full and the rest stays buffered for a later flush.
  bool Prepare() override {
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    reading_ = true;
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) Gone();
    return false;
  }

  // Each announced read must end in a read or a cancel; reading_ pairs them, so a call without
  // Prepare does nothing.
  void Dispatch(bool readable) override {
    if (!reading_) return;
    reading_ = false;
    if (!readable) {
      wl_display_cancel_read(display_);
      return;
    }
    // Reading only queues the events; dispatching them runs OnIdled and OnResumed.
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) Gone();
  }

 private:
  void Gone() { listener_.Lost("the Wayland compositor has gone"); }

  static void OnGlobal(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& source = *static_cast<WaylandIdle*>(self);
    // The first seat: a desktop's one.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !source.seat_) {
      source.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
      source.notifier_ =
          static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
      source.kdeIdle_ =
          static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
  }
  // Empty but needed: libwayland aborts on an event whose listener entry is null.
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

  // The proxy's type is deduced from the listener's field, so one body serves both protocols.
  template <typename Notification>
  static void OnIdled(void* self, Notification*) {
    static_cast<WaylandIdle*>(self)->listener_.Idle();
  }
  template <typename Notification>
  static void OnResumed(void* self, Notification*) {
    static_cast<WaylandIdle*>(self)->listener_.Active();
  }

  wl_display* display_;
  Listener& listener_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  org_kde_kwin_idle_timeout* timeout_ = nullptr;
  bool reading_ = false;
};

}  // namespace

// Null when no compositor answers or Start fails; in the latter case the source's destructor
// closes the display.
std::unique_ptr<IdleSource> WaylandIdleSource(uint32_t delayMs, Listener& listener) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  auto source = std::make_unique<WaylandIdle>(display, listener);
  if (!source->Start(delayMs)) return nullptr;
  return source;
}

}  // namespace idle
