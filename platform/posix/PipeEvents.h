// The message loop's own events where a window system's events come through a
// connection of their own: the wake-ups, which a wait on that connection watches.
#pragma once

#include <cstdint>

#include "platform/EventSource.h"

namespace posix {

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
  // Readable after a Wake, until the next Poll: for a wait of the caller's own.
  int WakeFd() const { return pipe_[0]; }

 private:
  int pipe_[2] = {-1, -1};
};

}  // namespace posix
