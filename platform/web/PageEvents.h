// The page's events as the message loop takes them: what the browser told
// since the last look, in its order, through the desktops' window rules.
#pragma once

#include <deque>

#include "platform/EventSource.h"
#include "platform/SaverInput.h"
#include "platform/WindowInput.h"
#include "platform/web/Browser.h"

namespace web {

class PageEvents : public EventSource {
 public:
  PageEvents();
  ~PageEvents() override;
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // A look at the queue: at most one move goes on from it.
  void Poll() override;
  // The browser's loop is the one that waits: the program never blocks.
  void Wait(int64_t) override {}
  void Wake() override {}

  // Whether keys, presses and moves over the page go to the saver.
  void TakeInput(bool take);

  SaverInput Input;

 private:
  std::deque<browser::InputEvent> pending_;
  WindowInput window_{Input};
};

}  // namespace web
