// Seam for the message loop: a backend's source of window-system events.
#pragma once

#include <cstdint>

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Dispatches every pending event to its handler, then returns.
  virtual void Poll() = 0;
  // Blocks until an event is pending, Wake is called or timeoutMs passes
  // (negative: no timeout).
  virtual void Wait(int64_t timeoutMs) = 0;
  // Ends a Wait from any thread.
  virtual void Wake() = 0;
};
