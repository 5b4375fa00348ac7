/*
 * Queues the browser's events as they arrive and hands them on to window_ only when Poll runs,
 * oldest first.
 */
#include "platform/web/PageEvents.h"

#include "platform/KeyMeaning.h"

namespace web {

PageEvents::PageEvents() {
  browser::ListenForInput([this](const browser::InputEvent& event) { pending_.push_back(event); });
}

PageEvents::~PageEvents() {
  browser::SetSaverInput(false);
  // The listener holds this, so it goes before pending_ is destroyed.
  browser::ListenForInput(nullptr);
}

void PageEvents::TakeInput(bool take) {
  browser::SetSaverInput(take);
  // Drops input still queued; events from Hidden on in the enum stay, so focus changes are not
  // lost.
  if (!take) std::erase_if(pending_, [](const browser::InputEvent& e) { return e.What < browser::InputEvent::Hidden; });
}

void PageEvents::Poll() {
  window_.BeginTurn();
  while (!pending_.empty()) {
    // Copied and popped first, so a handler that ends up in TakeInput can erase from pending_
    // without harming it.
    const browser::InputEvent event = pending_.front();
    pending_.pop_front();
    switch (event.What) {
      case browser::InputEvent::Key:
        window_.KeyDown(KeyPressMeaning(event.KeySymbol, event.Text, event.Ctrl, event.Alt));
        break;
      case browser::InputEvent::ButtonDown:
        window_.ButtonDown();
        break;
      case browser::InputEvent::ButtonUp:
        window_.ButtonUp();
        break;
      case browser::InputEvent::Move:
        window_.Moved();
        break;
      // A tab in the background is a program without the activation.
      case browser::InputEvent::Hidden:
        window_.FocusLost();
        break;
      case browser::InputEvent::Shown:
        window_.FocusGained();
        break;
    }
  }
}

}  // namespace web
