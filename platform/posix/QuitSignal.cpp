/*
 * Carries a quit signal from its handler to the message loop: the handler stores the number and
 * writes a byte, and the next wrapped Poll calls close once. Nothing here reads that byte, so the
 * pipe stays readable for later waits. EndByQuitSignal raises the stored signal again with its
 * default action.
 */
#include "platform/posix/QuitSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace posix {

namespace {

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t quitSignal = 0;
int quitPipe[2] = {-1, -1};

void OnQuitSignal(int signal) {
  quitSignal = signal;
  const char byte = 1;
  [[maybe_unused]] const auto written = write(quitPipe[1], &byte, 1);
}

}  // namespace

void InstallQuitSignals() {
  // Close-on-exec: a child (a module's helper, a started saver) never holds it.
  if (quitPipe[0] < 0 && pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) quitPipe[0] = quitPipe[1] = -1;
  // The pipe comes before the handlers, which write to it.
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
  // While blocked, the signal would only stay pending and raise would return.
  sigprocmask(SIG_UNBLOCK, &signals, nullptr);
  raise(signal);
}

QuitSignalEvents::QuitSignalEvents(EventSource& events, std::function<void()> close)
    : events_(events), close_(std::move(close)) {}

void QuitSignalEvents::Poll() {
  events_.Poll();
  if (QuitSignalled() && !closed_) {
    closed_ = true;
    if (close_) close_();
  }
}

void QuitSignalEvents::Wait(int64_t timeoutMs) {
  if (QuitSignalled()) return;
  // Waits of -1 and 200 ms both become 50 ms; one of 20 ms stays.
  events_.Wait(timeoutMs < 0 ? QuitSignalCheckMs : std::min(timeoutMs, QuitSignalCheckMs));
}

}  // namespace posix
