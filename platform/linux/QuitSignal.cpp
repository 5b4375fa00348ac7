/*
 * The signal handler stores the signal's number and writes to a pipe; normal code then asks for
 * the number, waits on the pipe or, through QuitSignalEvents, gets one call of close.
 * EndByQuitSignal comes last, as it ends the process.
 */
#include "platform/linux/QuitSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace desktop {

namespace {

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t quitSignal = 0;
int quitPipe[2] = {-1, -1};

void OnQuitSignal(int signal) {
  // Stored before the write, so that whoever the pipe wakes already finds the signal.
  quitSignal = signal;
  const char byte = 1;
  [[maybe_unused]] const auto written = write(quitPipe[1], &byte, 1);
}

// A signal that comes just before a wait begins does not shorten it: the
// wait is this long at the most.
constexpr int64_t SignalCheckMs = 50;

}  // namespace

void InstallQuitSignals() {
  if (quitPipe[0] < 0 && pipe(quitPipe) == 0) {
    // Non-blocking, so that a full pipe cannot hang the handler.
    for (int fd : quitPipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : QuitSignals) sigaction(signal, &action, nullptr);
}

bool QuitSignalled() { return quitSignal != 0; }

int QuitSignalFd() { return quitPipe[0]; }

void EndByQuitSignal() {
  const int signal = quitSignal;
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, signal);
  // A signal still blocked would only stay pending, and raise would return.
  sigprocmask(SIG_UNBLOCK, &signals, nullptr);
  raise(signal);
}

QuitSignalEvents::QuitSignalEvents(EventSource& events, std::function<void()> close)
    : events_(events), close_(std::move(close)) {}

void QuitSignalEvents::Poll() {
  events_.Poll();
  if (QuitSignalled() && !closed_) {
    // Set first, so that a Poll from within close does not call it again.
    closed_ = true;
    if (close_) close_();
  }
}

void QuitSignalEvents::Wait(int64_t timeoutMs) {
  if (QuitSignalled()) return;
  events_.Wait(timeoutMs < 0 ? SignalCheckMs : std::min(timeoutMs, SignalCheckMs));
}

}  // namespace desktop
