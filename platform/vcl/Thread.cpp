/*
 * Runs Execute on a std::thread and stops it by request: terminated_ and finished_ change under
 * mutex_, and changed_ wakes Sleep for the first, WaitFor for the second.
 */
#include "platform/vcl/Thread.h"

#include <chrono>

TThread::~TThread() {
  // Not joinable when never started or already joined by WaitFor.
  if (thread_.joinable()) {
    Terminate();
    thread_.join();
  }
}

void TThread::Start() {
  thread_ = std::thread([this] {
    Execute();
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
  });
}

void TThread::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  changed_.notify_all();
}

bool TThread::Terminated() const {
  std::lock_guard lock(mutex_);
  return terminated_;
}

void TThread::WaitFor() {
  if (!thread_.joinable()) return;
  for (;;) {
    // Runs before mutex_ is taken: a handed-over call may itself use Terminated or Terminate,
    // which lock it.
    application_.ProcessMessages();
    std::unique_lock lock(mutex_);
    // A handed-over call does not wake this wait, hence the short period.
    if (changed_.wait_for(lock, std::chrono::milliseconds(2), [this] { return finished_; })) break;
  }
  thread_.join();
}

void TThread::Synchronize(const std::function<void()>& method) { application_.Synchronize(method); }

void TThread::Sleep(int32_t ms) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminated_; });
}
