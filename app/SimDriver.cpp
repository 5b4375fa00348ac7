#include "app/SimDriver.h"

#include <algorithm>
#include <exception>

#include "scene/ConnectSaverInput.h"

SimDriver::SimDriver(headless::Backend& backend, TKORVANE& form, std::vector<SimEvent> script)
    : backend_(backend), form_(form), script_(std::move(script)) {
  std::stable_sort(script_.begin(), script_.end(),
                   [](const SimEvent& a, const SimEvent& b) { return a.Frame < b.Frame; });
  ConnectSaverInput(Input, form_);
}

void SimDriver::Start() { form_.Application.Activate(); }

bool SimDriver::Frame() {
  TApplication& application = form_.Application;
  const int64_t blanks = backend_.Clock.Blanks();
  ++frames_;
  // The frame's input waits in the event queue as a window's would, behind the
  // timer: the application's pass runs a due tick first, then the events.
  for (; next_ < script_.size() && script_[next_].Frame <= frames_; ++next_) {
    backend_.Events.Post([this, &application, event = script_[next_]] {
      // The run ends at the close: later input of the frame is not delivered.
      if (form_.Closed()) return;
      try {
        Deliver(event);
      } catch (const std::exception& error) {
        application.HandleException(error);
      }
    });
  }
  application.ProcessMessages();
  if (form_.Closed()) return false;

  bool flipped = false;
  try {
    flipped = form_.DGCScreen1.IdleTurn();
  } catch (const std::exception& error) {
    application.HandleException(error);
  }
  // Time passes even when nothing is shown (the loop off or the frame broken).
  if (backend_.Clock.Blanks() == blanks) backend_.Clock.AdvanceBlank();
  return flipped;
}

void SimDriver::Deliver(const SimEvent& event) {
  const auto call = [](const auto& handler, auto... arguments) {
    if (handler) handler(arguments...);
  };
  switch (event.What) {
    case SimEvent::Key:
      call(Input.KeyPress, event.Character);
      break;
    case SimEvent::SysKey:
      call(Input.SysKeyDown);
      break;
    case SimEvent::Down:
      call(Input.MouseDown);
      break;
    case SimEvent::Up:
      call(Input.MouseUp);
      break;
    case SimEvent::Move:
      call(Input.MouseMove);
      break;
    // What the timer's message would run, one more time.
    case SimEvent::Tick:
      call(form_.Timer1.OnTimer);
      break;
    case SimEvent::Deactivate:
      call(Input.Deactivated);
      break;
    case SimEvent::Activate:
      call(Input.Activated);
      break;
  }
}
