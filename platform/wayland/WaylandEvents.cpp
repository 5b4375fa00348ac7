/*
 * Runs one turn of the message loop on Wayland. Poll takes in what the compositor sent, brings the
 * surfaces up to date and passes queued seat input to the form; Wait then sleeps until the
 * connection, a quit signal, a wake-up, a key repeat or the timeout ends it.
 */
#include "platform/wayland/WaylandEvents.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/wayland/QuitSignals.h"

namespace wayland {

namespace {
void Call(const std::function<void()>& handler) {
  if (handler) handler();
}
}  // namespace

WaylandEvents::WaylandEvents(Connection& connection, WaylandScreen& screen, bool takeInput)
    : connection_(connection),
      screen_(screen),
      seat_(takeInput ? std::make_unique<SeatInput>(connection) : nullptr),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WaylandEvents::~WaylandEvents() {
  if (wake_ >= 0) close(wake_);
}

void WaylandEvents::Poll() {
  connection_.Pump(0);
  screen_.Refresh();
  window_.BeginTurn();
  if (seat_) seat_->RepeatDue();
  while (seat_ && !seat_->Events.empty() && !QuitSignalled()) {
    auto& events = seat_->Events;
    const InputEvent event = events.front();
    // The event is copied and taken off the queue before its handler runs, so the search below
    // sees only later events. With FocusOut, FocusIn queued, the FocusOut is dropped and the
    // FocusIn still delivered.
    events.pop_front();
    // Focus moving between our own surfaces is no change of activation.
    const bool focusComesBack =
        std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == InputEvent::FocusIn; });
    Deliver(event, focusComesBack);
  }
  if (QuitSignalled() || screen_.CloseAsked()) Call(Input.Close);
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
  // Events already queued would not make any descriptor readable, so waiting here would leave them
  // lying.
  if (QuitSignalled() || (seat_ && !seat_->Events.empty())) return;
  // A held key's next repeat ends the wait too.
  const int64_t repeat = seat_ ? seat_->MsUntilRepeat() : -1;
  // Negative means no limit on either side: a timeout of -1 with a repeat in 40 ms waits 40, a
  // timeout of 16 stays 16.
  if (repeat >= 0 && (timeoutMs < 0 || repeat < timeoutMs)) timeoutMs = repeat;
  connection_.Pump(timeoutMs < 0 ? -1 : int(std::min<int64_t>(timeoutMs, INT32_MAX)), {QuitSignalFd(), wake_});
  // One read sets the eventfd's count back to zero however many wake-ups it holds. It is
  // non-blocking, so it returns at once when there was none.
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
}

// The count stays until it is read, so a wake-up that comes before Wait still ends that wait.
void WaylandEvents::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

}  // namespace wayland
