// The message loop's own events in the preview and run mode on X, whose
// windows' events come through the connection.
#pragma once

#include <cstdint>

#include "platform/EventSource.h"

namespace desktop {

// Events for the message loop: only wake-ups from other threads, through a pipe
// that a wait watches together with the X connection.
class PipeEvents : public EventSource {
 public:
  PipeEvents();
  ~PipeEvents() override;
  PipeEvents(const PipeEvents&) = delete;
  PipeEvents& operator=(const PipeEvents&) = delete;

  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override;
  // Also returns when fd becomes readable.
  void WaitWith(int fd, int64_t timeoutMs);

 private:
  int pipe_[2] = {-1, -1};
};

}  // namespace desktop
