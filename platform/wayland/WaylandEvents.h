// The message loop's events on Wayland: the compositor's, quit signals and
// wake-ups, with the seat's input handed to the form as Windows'
// message queue would.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/EventSource.h"
#include "platform/SaverInput.h"
#include "platform/WindowInput.h"
#include "platform/posix/PipeEvents.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/SeatInput.h"
#include "platform/wayland/WaylandScreen.h"

namespace wayland {

class WaylandEvents : public EventSource {
 public:
  // takeInput false: the seat is never asked for its keyboard and pointer.
  WaylandEvents(Connection& connection, WaylandScreen& screen, bool takeInput);
  WaylandEvents(const WaylandEvents&) = delete;
  WaylandEvents& operator=(const WaylandEvents&) = delete;

  SaverInput Input;

  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override { wake_.Wake(); }

 private:
  void Deliver(const InputEvent& event, bool focusComesBack);

  Connection& connection_;
  WaylandScreen& screen_;
  std::unique_ptr<SeatInput> seat_;  // none without input
  WindowInput window_{Input};
  posix::PipeEvents wake_;
};

}  // namespace wayland
