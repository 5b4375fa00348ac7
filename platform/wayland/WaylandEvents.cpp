/*
 * Runs the message loop's turns: Poll takes in what the compositor sent, redraws stale surfaces,
 * then delivers the seat's queued input in order, and last asks for a close if one is due. Wait
 * blocks between turns. Input queued by a pump elsewhere, as while the screen presents, stays in
 * seat_ until the next Poll.
 */
#include "platform/wayland/WaylandEvents.h"

#include <algorithm>

#include "platform/posix/QuitSignal.h"

namespace wayland {

WaylandEvents::WaylandEvents(Connection& connection, WaylandScreen& screen, bool takeInput)
    : connection_(connection), screen_(screen), seat_(takeInput ? std::make_unique<SeatInput>(connection) : nullptr) {}

void WaylandEvents::Poll() {
  connection_.Pump(0);
  screen_.Refresh();
  window_.BeginTurn();
  if (seat_) seat_->RepeatDue();
  // A quit signal is looked for before each event, so input still queued does not delay the close
  // below.
  while (seat_ && !seat_->Events.empty() && !posix::QuitSignalled()) {
    auto& events = seat_->Events;
    const InputEvent event = events.front();
    events.pop_front();
    // Focus moving between our own surfaces is no change of activation.
    const bool focusComesBack =
        std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == InputEvent::FocusIn; });
    Deliver(event, focusComesBack);
  }
  if (posix::QuitSignalled() || screen_.CloseAsked()) CallIfSet(Input.Close);
}

void WaylandEvents::Deliver(const InputEvent& event, bool focusComesBack) {
  switch (event.kind) {
    case InputEvent::FocusIn:
      window_.FocusGained();
      break;
    case InputEvent::FocusOut:
      if (!focusComesBack) window_.FocusLost();
      break;
    case InputEvent::Key:
      window_.KeyDown(event.key);
      break;
    case InputEvent::ButtonDown:
      window_.ButtonDown();
      break;
    case InputEvent::ButtonUp:
      window_.ButtonUp();
      break;
    case InputEvent::Moved:
      window_.Moved();
      break;
  }
}

void WaylandEvents::Wait(int64_t timeoutMs) {
  // Input already queued was read from the connection earlier and may not wake the pump, so
  // waiting here would hold it up.
  if (posix::QuitSignalled() || (seat_ && !seat_->Events.empty())) return;
  // A held key's next repeat ends the wait too.
  const int64_t repeat = seat_ ? seat_->MsUntilRepeat() : -1;
  // A negative timeout sets no limit: with -1 or 500 and a repeat due in 30, the wait is 30.
  if (repeat >= 0 && (timeoutMs < 0 || repeat < timeoutMs)) timeoutMs = repeat;
  connection_.Pump(timeoutMs < 0 ? -1 : int(std::min<int64_t>(timeoutMs, INT32_MAX)),
                   {posix::QuitSignalFd(), wake_.WakeFd()});
  wake_.Poll();
}

}  // namespace wayland
