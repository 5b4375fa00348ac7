/*
 * Turns a quit signal into a flag and a byte in a pipe; nothing here reads the byte, so the pipe
 * stays readable.
 */
#include "platform/wayland/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace wayland {

namespace {
volatile std::sig_atomic_t quitSignalled = 0;
int pipeEnds[2] = {-1, -1};

void OnQuitSignal(int) {
  // Set before the write, so that whoever the pipe wakes finds it.
  quitSignalled = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
}
}  // namespace

void InstallQuitSignals() {
  // Non-blocking, so a full pipe cannot stall the handler; a second call keeps the first pipe.
  if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = pipeEnds[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool QuitSignalled() { return quitSignalled != 0; }

int QuitSignalFd() { return pipeEnds[0]; }

}  // namespace wayland
