// SIGTERM, SIGINT and SIGHUP end a run at once: the handler only notes the
// signal, which the event sources and the presenters look at, and makes a pipe
// readable for the waits that watch it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/EventSource.h"

namespace posix {

void InstallQuitSignals();
bool QuitSignalled();
// Readable once a quit signal has come; -1 before InstallQuitSignals.
int QuitSignalFd();
// A signal that comes just before a wait begins does not shorten it: a wait
// that must end on one is this long at the most.
constexpr int64_t QuitSignalCheckMs = 50;

// Once everything is cleaned up: ends the process by the quit signal that
// came, as the parent of an X hack expects of one it stopped; returns when
// none came.
void EndByQuitSignal();

// Another event source that also calls close, once, on a quit signal; its waits
// end soon after one.
class QuitSignalEvents : public EventSource {
 public:
  QuitSignalEvents(EventSource& events, std::function<void()> close);
  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override { events_.Wake(); }

 private:
  EventSource& events_;
  std::function<void()> close_;
  bool closed_ = false;
};

}  // namespace posix
