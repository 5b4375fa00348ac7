// GNOME: mutter's idle monitor, and gnome-session's inhibitors of idleness.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Sources.h"

namespace idle {

namespace {

constexpr const char* Monitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
// GNOME Shell's own screen shield (its lock screen, or its fade to black).
constexpr const char* Shield = "org.gnome.ScreenSaver";
constexpr const char* ShieldPath = "/org/gnome/ScreenSaver";
constexpr const char* Session = "org.gnome.SessionManager";
constexpr const char* SessionPath = "/org/gnome/SessionManager";
// GsmInhibitorFlag: what an inhibitor keeps from happening.
constexpr uint32_t InhibitIdle = 8;

// Turns mutter's watches into Idle and Active, and the answers of gnome-session and the shield
// into Hold. The handlers are static because sd-bus calls plain functions; each gets the object
// back through its self pointer.
class GnomeIdle : public IdleSource {
 public:
  GnomeIdle(sd_bus* bus, Listener& listener) : bus_(bus), listener_(listener) {}
  ~GnomeIdle() override {
    // Dropping a slot removes its match, so no later signal calls a handler for an object that is
    // gone.
    for (sd_bus_slot* slot : slots_) sd_bus_slot_unref(slot);
  }

  bool Start(uint32_t delayMs) {
    // False here leaves GnomeIdleSource null, and the watcher goes on to Wayland or X11.
    if (!NameHasOwner(bus_, Monitor)) return false;
    // Its watches go with mutter: on Wayland the session ends with it.
    sd_bus_slot* slot = nullptr;
    // Written out as a rule because sd_bus_match_signal has no parameter for arg0, which keeps the
    // owner changes of other names away.
    if (sd_bus_add_match(bus_, &slot,
                         "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                         "member='NameOwnerChanged',arg0='org.gnome.Mutter.IdleMonitor'",
                         &GnomeIdle::OnMonitorOwnerChanged, this) < 0) {
      return false;
    }
    slots_.push_back(slot);
    // Matched before the watch is added, so that its first firing cannot be missed.
    if (!Match(Monitor, MonitorPath, Monitor, "WatchFired", &GnomeIdle::OnWatchFired)) return false;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // This call blocks until the reply, so idleWatch_ is set before any WatchFired is handled:
    // signals that come meanwhile stay queued for sd_bus_process.
    const int called =
        sd_bus_call_method(bus_, Monitor, MonitorPath, Monitor, "AddIdleWatch", &error, &reply, "t", uint64_t(delayMs));
    const bool added = called >= 0 && sd_bus_message_read(reply, "u", &idleWatch_) > 0;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (!added) return false;
    // gnome-session tells of inhibitors coming and going; the flag is asked each time.
    Match(Session, SessionPath, Session, "InhibitorAdded", &GnomeIdle::OnInhibitorsChanged);
    Match(Session, SessionPath, Session, "InhibitorRemoved", &GnomeIdle::OnInhibitorsChanged);
    Match(Session, SessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
          &GnomeIdle::OnInhibitorsChanged);
    // The signals tell only of changes, so an inhibitor older than the watcher is found by asking
    // once. The matches come first, so a change after the answer is still heard.
    AskInhibited();
    // While GNOME shows its shield, a saver would run unseen behind it.
    Match(Shield, ShieldPath, Shield, "ActiveChanged", &GnomeIdle::OnShieldChanged);
    sd_bus_call_method_async(bus_, nullptr, Shield, ShieldPath, Shield, "GetActive", &GnomeIdle::OnShieldChanged, this,
                             "");
    return true;
  }

  std::string Name() const override { return "GNOME's idle monitor"; }

 private:
  // Keeps the slot for the destructor. Start gives up only when the match for WatchFired fails;
  // the others add what holds the saver off, and idleness is told without them.
  bool Match(const char* sender, const char* path, const char* interface, const char* member,
             sd_bus_message_handler_t handler) {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal(bus_, &slot, sender, path, interface, member, handler, this) < 0) return false;
    slots_.push_back(slot);
    return true;
  }

  // One idle period goes round here: the idle watch fires, an active watch is asked for, and when
  // that fires the period is over. The idle watch is added once in Start, the active one anew each
  // time.
  static int OnWatchFired(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& source = *static_cast<GnomeIdle*>(self);
    uint32_t watch = 0;
    if (sd_bus_message_read(message, "u", &watch) <= 0) return 0;
    // The signal carries just a watch's number, so the number decides which of the two fired.
    if (watch == source.idleWatch_) {
      // A user-active watch fires once, at the first input after it is added.
      sd_bus_call_method_async(source.bus_, nullptr, Monitor, MonitorPath, Monitor, "AddUserActiveWatch",
                               &GnomeIdle::OnActiveWatchAdded, self, "");
      source.listener_.Idle();
    } else if (watch != 0 && watch == source.activeWatch_) {
      // Back to 0, which stands for no active watch, until OnActiveWatchAdded stores the next
      // number.
      source.activeWatch_ = 0;
      source.listener_.Active();
    }
    return 0;
  }

  static int OnMonitorOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
    const char* name = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    // An empty earlier owner means the name has just been taken, which loses nothing. From ":1.5"
    // to "" the monitor has gone; from ":1.5" to ":1.9" it is another one, which knows none of our
    // watches.
    if (sd_bus_message_read(message, "sss", &name, &before, &after) > 0 && before[0] != '\0') {
      static_cast<GnomeIdle*>(self)->listener_.Lost("mutter's idle monitor has gone");
    }
    // Zero lets the message go on to other matches; ScreenSaverService may have its own on
    // NameOwnerChanged.
    return 0;
  }

  static int OnActiveWatchAdded(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto& source = *static_cast<GnomeIdle*>(self);
    // Without this watch the end of the idle period would never be told, so a refusal ends the
    // watcher through Lost.
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "u", &source.activeWatch_) <= 0) {
      source.listener_.Lost("mutter's idle monitor refused a watch");
    }
    return 0;
  }

  // The signal and GetActive's reply alike carry the shield's state; no
  // GNOME Shell (headless mutter) shows none.
  static int OnShieldChanged(sd_bus_message* message, void* self, sd_bus_error*) {
    // An int, not a bool, because sd-bus writes a whole int for the type "b".
    int active = 0;
    if (sd_bus_message_is_method_error(message, nullptr) || sd_bus_message_read(message, "b", &active) <= 0) {
      active = 0;
    }
    // The shield has a holder of its own, so its going down does not lift what gnome-session or an
    // application still holds.
    static_cast<GnomeIdle*>(self)->listener_.Hold(Listener::Holder::GnomeShield, active != 0, "GNOME's screen shield");
    return 0;
  }

  // What the signal says is not read: it only prompts the question, and OnInhibited takes the
  // answer.
  static int OnInhibitorsChanged(sd_bus_message*, void* self, sd_bus_error*) {
    static_cast<GnomeIdle*>(self)->AskInhibited();
    return 0;
  }

  // Asked without blocking, since it runs inside handlers that the watcher's loop is waiting for.
  void AskInhibited() {
    sd_bus_call_method_async(bus_, nullptr, Session, SessionPath, Session, "IsInhibited", &GnomeIdle::OnInhibited, this,
                             "u", InhibitIdle);
  }

  static int OnInhibited(sd_bus_message* reply, void* self, sd_bus_error*) {
    int inhibited = 0;
    // No gnome-session (headless mutter): nothing inhibits.
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "b", &inhibited) <= 0) {
      inhibited = 0;
    }
    // Told even when the answer is the same as before; Watch then starts no second saver and says
    // "held off" once per idle period.
    static_cast<GnomeIdle*>(self)->listener_.Hold(Listener::Holder::GnomeSession, inhibited != 0,
                                                  "an inhibitor of GNOME's session");
    return 0;
  }

  sd_bus* bus_;
  Listener& listener_;
  // Owned here: one reference for each match made.
  std::vector<sd_bus_slot*> slots_;
  uint32_t idleWatch_ = 0;
  uint32_t activeWatch_ = 0;
};

}  // namespace

// Blocks for the bus's answer. A failed call or an unreadable reply counts as no owner.
bool NameHasOwner(sd_bus* bus, const char* name) {
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int owned = 0;
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         &error, &reply, "s", name) >= 0 &&
      sd_bus_message_read(reply, "b", &owned) <= 0) {
    owned = 0;
  }
  // After a failed call reply is still null, which the unref accepts, so both outcomes share this
  // path.
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return owned != 0;
}

std::unique_ptr<IdleSource> GnomeIdleSource(sd_bus* bus, uint32_t delayMs, Listener& listener) {
  auto source = std::make_unique<GnomeIdle>(bus, listener);
  // On failure the source is destroyed here, and its destructor drops the matches Start had
  // already made.
  if (!source->Start(delayMs)) return nullptr;
  return source;
}

}  // namespace idle
