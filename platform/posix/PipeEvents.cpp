/*
 * Turns a wake-up from another thread into a readable pipe, which ends a poll; Poll then empties
 * it so that the next wait can block again.
 */
#include "platform/posix/PipeEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/QuitSignal.h"

namespace posix {

PipeEvents::PipeEvents() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
}

PipeEvents::~PipeEvents() {
  for (int fd : pipe_)
    if (fd >= 0) close(fd);
}

void PipeEvents::Poll() {
  char drain[64];
  while (read(pipe_[0], drain, sizeof drain) > 0) {
  }
}

void PipeEvents::Wait(int64_t timeoutMs) { WaitWith(-1, timeoutMs); }

void PipeEvents::WaitWith(int fd, int64_t timeoutMs) {
  // poll ignores negative descriptors, so without a pipe the timeout still holds.
  pollfd fds[3] = {{pipe_[0], POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}, {fd, POLLIN, 0}};
  poll(fds, fd >= 0 ? 3 : 2, int(timeoutMs));
}

void PipeEvents::Wake() {
  const char byte = 1;
  // A full pipe refuses the byte without blocking, but is readable already.
  [[maybe_unused]] const auto written = write(pipe_[1], &byte, 1);
}

}  // namespace posix
