/*
 * Takes one of two roles for as long as it lives, settled in the constructor by whether the name
 * could be had. Serving it, method calls change the inhibitors, and Told passes the outcome to the
 * listener as one hold. Otherwise it only listens, and the desktop's ActiveChanged becomes the
 * hold. The watcher's SetActive feeds what GetActive answers and what is announced. Handlers run
 * from sd_bus_process on the watcher's loop, so the state needs no lock.
 */
#include "ScreenSaverService.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace idle {

namespace {

constexpr const char* Name = "org.freedesktop.ScreenSaver";
// Applications use either.
constexpr const char* Paths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};

}  // namespace

ScreenSaverService::ScreenSaverService(sd_bus* bus, Listener& listener) : bus_(bus), listener_(listener) {
  // Static because sd-bus keeps using the table after the constructor returns; both paths share
  // it.
  static const sd_bus_vtable vtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "ss", "u", &ScreenSaverService::OnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("UnInhibit", "u", "", &ScreenSaverService::OnUnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetActive", "", "b", &ScreenSaverService::OnGetActive, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("ActiveChanged", "b", 0),
      SD_BUS_VTABLE_END,
  };
  sd_bus_slot* slot = nullptr;
  // Not queued and taking it from no one: where the desktop serves the name, it stays the desktop's.
  served_ = !NameHasOwner(bus_, Name) && sd_bus_request_name(bus_, Name, 0) >= 0;
  if (served_) {
    for (const char* path : Paths) {
      if (sd_bus_add_object_vtable(bus_, &slot, path, Name, vtable, this) >= 0) slots_.push_back(slot);
    }
    // A holder's connection gone releases what it held.
    if (sd_bus_match_signal(bus_, &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameOwnerChanged", &ScreenSaverService::OnNameOwnerChanged, this) >= 0) {
      slots_.push_back(slot);
    }
  } else {
    // Listens on both paths, since the desktop's signal may come from either.
    for (const char* path : Paths) {
      if (sd_bus_match_signal(bus_, &slot, Name, path, Name, "ActiveChanged",
                              &ScreenSaverService::OnDesktopActiveChanged, this) >= 0) {
        slots_.push_back(slot);
      }
    }
  }
}

ScreenSaverService::~ScreenSaverService() {
  for (sd_bus_slot* slot : slots_) sd_bus_slot_unref(slot);
  // Given back only if it was ours.
  if (served_) sd_bus_release_name(bus_, Name);
}

std::string ScreenSaverService::Description() const {
  return served_ ? "applications' inhibitors served as org.freedesktop.ScreenSaver"
                 : "org.freedesktop.ScreenSaver is the desktop's";
}

void ScreenSaverService::SetActive(bool active) {
  // Only a change is announced, and nothing at all where the desktop serves the name.
  if (!served_ || active == active_) return;
  active_ = active;
  for (const char* path : Paths) {
    sd_bus_emit_signal(bus_, path, Name, "ActiveChanged", "b", int(active));
  }
}

int ScreenSaverService::OnInhibit(sd_bus_message* message, void* self, sd_bus_error*) {
  auto& service = *static_cast<ScreenSaverService*>(self);
  const char* application = nullptr;
  const char* reason = nullptr;
  // Both strings point into the message; Add keeps copies, which outlive it.
  const int read = sd_bus_message_read(message, "ss", &application, &reason);
  if (read < 0) return read;
  // The sender is the connection's unique name, such as ":1.42", the same one NameOwnerChanged
  // gives when the connection goes.
  const char* holder = sd_bus_message_get_sender(message);
  const uint32_t cookie = service.inhibitors_.Add(holder ? holder : "", application, reason);
  service.Told();
  return sd_bus_reply_method_return(message, "u", cookie);
}

int ScreenSaverService::OnUnInhibit(sd_bus_message* message, void* self, sd_bus_error* error) {
  auto& service = *static_cast<ScreenSaverService*>(self);
  uint32_t cookie = 0;
  const int read = sd_bus_message_read(message, "u", &cookie);
  if (read < 0) return read;
  const char* holder = sd_bus_message_get_sender(message);
  // A cookie held by another connection gets the same error as one that does not exist.
  if (!service.inhibitors_.Remove(cookie, holder ? holder : "")) {
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "no inhibitor of yours has the cookie %u", cookie);
  }
  service.Told();
  return sd_bus_reply_method_return(message, "");
}

int ScreenSaverService::OnGetActive(sd_bus_message* message, void* self, sd_bus_error*) {
  return sd_bus_reply_method_return(message, "b", int(static_cast<ScreenSaverService*>(self)->active_));
}

int ScreenSaverService::OnNameOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
  auto& service = *static_cast<ScreenSaverService*>(self);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &before, &after) <= 0) return 0;
  // Unique names start with ':' and an empty new owner means the connection has closed.
  // RemoveHolder stands last so that it runs only then, and the listener hears of it only if
  // something was released.
  if (name[0] == ':' && after[0] == '\0' && service.inhibitors_.RemoveHolder(name)) service.Told();
  return 0;
}

int ScreenSaverService::OnDesktopActiveChanged(sd_bus_message* message, void* self, sd_bus_error*) {
  int active = 0;
  if (sd_bus_message_read(message, "b", &active) > 0) {
    // A signal that cannot be read leaves the last known state standing.
    static_cast<ScreenSaverService*>(self)->listener_.Hold(Listener::Holder::DesktopSaver, active != 0,
                                                           "the desktop's own screen saver");
  }
  return 0;
}

void ScreenSaverService::Told() {
  // Tells the sum, not the single change: with two held and the first released, it is still held,
  // now in the second one's name.
  listener_.Hold(Listener::Holder::Applications, inhibitors_.Held(), inhibitors_.First());
}

}  // namespace idle
