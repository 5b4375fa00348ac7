#include "platform/posix/RestartSignal.h"

#include <csignal>

namespace posix {

namespace {
volatile std::sig_atomic_t restartSignalled = 0;
}  // namespace

void InstallRestartSignal() {
  struct sigaction action {};
  action.sa_handler = [](int) { restartSignalled = 1; };
  sigemptyset(&action.sa_mask);
  // A wait the signal cuts short goes on: the event source looks at the signal every turn.
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
}

bool TakeRestartSignal() {
  if (!restartSignalled) return false;
  restartSignalled = 0;
  return true;
}

}  // namespace posix
