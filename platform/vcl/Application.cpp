/*
 * Runs the main thread's message loop: each pass fires due timers, polls the event source, then
 * runs calls queued by other threads. Timers enter and leave the application's list by themselves,
 * so they must be destroyed before it. A call from another thread waits as a request on the
 * caller's own stack, and syncMutex_ guards the queue, the closed flag and each request's done
 * flag. The constructor records its thread as the main one, so build the application on the thread
 * that runs the loop.
 */
#include "platform/vcl/Application.h"

#include <algorithm>
#include <iostream>

TApplication::TApplication(Platform& platform) : platform_(platform), mainThread_(std::this_thread::get_id()) {
  ShowError = [](const std::string& message) { std::cerr << message << '\n'; };
}

TApplication::~TApplication() { CloseSynchronize(); }

void TApplication::HandleException(const std::exception& error) {
  if (OnException) {
    OnException(error);
  } else if (ShowError) {
    ShowError(error.what());
  }
}

template <typename Call>
void TApplication::Guarded(Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void TApplication::Run() {
  while (!terminated_) {
    ProcessMessages();
    if (terminated_) break;
    bool again = false;
    if (OnIdle) {
      try {
        again = OnIdle();
      } catch (const std::exception& error) {
        HandleException(error);
        // A failed idle call counts as wanting another, so a frame loop goes on without blocking
        // in Wait.
        again = true;
      }
    }
    if (!again && !terminated_) platform_.Events.Wait(MillisecondsToNextTimer());
  }
  // Threads still waiting to hand over a call are let go; nothing runs any more.
  CloseSynchronize();
}

void TApplication::Terminate() {
  terminated_ = true;
  platform_.Events.Wake();
}

void TApplication::ProcessMessages() {
  // One guard covers the whole timer pass: after a throwing handler the timers behind it keep
  // their due times and fire on the next pass.
  Guarded([this] { RunDueTimers(); });
  Guarded([this] { platform_.Events.Poll(); });
  RunSynchronized();
}

void TApplication::Activate() {
  active_ = true;
  if (OnActivate) Guarded(OnActivate);
}

void TApplication::Deactivate() {
  active_ = false;
  if (OnDeactivate) Guarded(OnDeactivate);
}

// ---- Timers ---------------------------------------------------------------

void TApplication::RunDueTimers() {
  const int64_t now = platform_.Time.NowMs();
  const std::vector<TTimer*> timers = timers_;
  for (TTimer* timer : timers) {
    // A handler may destroy other timers, so each pointer from the copy is looked up in the live
    // list before it is dereferenced.
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    if (!timer->enabled_ || now < timer->due_) continue;
    // Ticks that came due while the loop was blocked arrive as one, as the
    // window system's timer messages do.
    const int64_t interval = std::max<int64_t>(timer->interval_, 1);
    // Stays on the timer's own grid: due 1000, interval 100 and now 1250 give (250 / 100 + 1) *
    // 100 = 300, so next due 1300. It moves before OnTimer, so a handler that throws or processes
    // messages does not find the same tick due again.
    timer->due_ += ((now - timer->due_) / interval + 1) * interval;
    if (timer->OnTimer) timer->OnTimer();
  }
}

int64_t TApplication::MillisecondsToNextTimer() {
  int64_t next = -1;
  const int64_t now = platform_.Time.NowMs();
  for (const TTimer* timer : timers_) {
    if (!timer->enabled_) continue;
    const int64_t wait = std::max<int64_t>(timer->due_ - now, 0);
    // Waits of 30 and 12 ms give 12, an overdue timer gives 0, and -1 remains when no timer is
    // enabled.
    next = next < 0 ? wait : std::min(next, wait);
  }
  return next;
}

TTimer::TTimer(TApplication& application)
    : application_(application), due_(application.platform_.Time.NowMs() + interval_) {
  application_.timers_.push_back(this);
}

TTimer::~TTimer() { std::erase(application_.timers_, this); }

void TTimer::SetInterval(int32_t ms) {
  interval_ = ms;
  due_ = application_.platform_.Time.NowMs() + interval_;
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) due_ = application_.platform_.Time.NowMs() + interval_;
  enabled_ = enabled;
}

// ---- Cross-thread calls ---------------------------------------------------

struct TApplication::SyncRequest {
  const std::function<void()>* call;
  std::exception_ptr error;
  bool done = false;
};

void TApplication::Synchronize(const std::function<void()>& call) {
  // Queued from the main thread, the call would wait for a loop that is itself blocked here.
  if (std::this_thread::get_id() == mainThread_) {
    call();
    return;
  }
  SyncRequest request{&call, nullptr};
  {
    std::unique_lock lock(syncMutex_);
    if (syncClosed_) return;
    syncQueue_.push_back(&request);
    platform_.Events.Wake();
    syncDone_.wait(lock, [&] { return request.done; });
  }
  if (request.error) std::rethrow_exception(request.error);
}

void TApplication::RunSynchronized() {
  // Only the calls waiting now: a thread that hands over its next call at once
  // must not keep the loop from its messages.
  std::vector<SyncRequest*> waiting;
  {
    std::lock_guard lock(syncMutex_);
    if (syncQueue_.empty()) return;
    waiting.assign(syncQueue_.begin(), syncQueue_.end());
    syncQueue_.clear();
  }
  for (SyncRequest* request : waiting) {
    try {
      (*request->call)();
    } catch (...) {
      request->error = std::current_exception();
    }
    {
      std::lock_guard lock(syncMutex_);
      // Once this is set and the lock released, the waiting thread may return and its request is
      // gone, so nothing touches it afterwards.
      request->done = true;
    }
    syncDone_.notify_all();
  }
}

void TApplication::CloseSynchronize() {
  {
    std::lock_guard lock(syncMutex_);
    syncClosed_ = true;
    for (SyncRequest* request : syncQueue_) request->done = true;
    syncQueue_.clear();
  }
  syncDone_.notify_all();
}
