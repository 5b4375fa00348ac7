// Applications' inhibitors through org.freedesktop.ScreenSaver: served by us
// where nobody owns the name (X11 without a desktop, sway), else the owner's
// own saver, while active, holds ours off.
#pragma once

#include <systemd/sd-bus.h>

#include <string>
#include <vector>

#include "Sources.h"
#include "platform/idle/Inhibitors.h"

namespace idle {

class ScreenSaverService {
 public:
  ScreenSaverService(sd_bus* bus, Listener& listener);
  ~ScreenSaverService();
  ScreenSaverService(const ScreenSaverService&) = delete;
  ScreenSaverService& operator=(const ScreenSaverService&) = delete;

  // For the watcher's line: who serves the name.
  std::string Description() const;
  // Whether our saver runs, for GetActive and ActiveChanged.
  void SetActive(bool active);

 private:
  static int OnInhibit(sd_bus_message* message, void* self, sd_bus_error* error);
  static int OnUnInhibit(sd_bus_message* message, void* self, sd_bus_error* error);
  static int OnGetActive(sd_bus_message* message, void* self, sd_bus_error* error);
  static int OnNameOwnerChanged(sd_bus_message* message, void* self, sd_bus_error* error);
  static int OnDesktopActiveChanged(sd_bus_message* message, void* self, sd_bus_error* error);
  void Told();

  sd_bus* bus_;
  Listener& listener_;
  bool served_ = false;
  bool active_ = false;
  Inhibitors inhibitors_;
  std::vector<sd_bus_slot*> slots_;
};

}  // namespace idle
