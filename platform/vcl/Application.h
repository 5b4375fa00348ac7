// The application object: the message loop with its idle hook, timers,
// cross-thread calls and the exception hook.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/EventSource.h"
#include "platform/Platform.h"

class TTimer;

class TApplication {
 public:
  explicit TApplication(Platform& platform);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  Platform& Services() { return platform_; }

  // Runs the message loop until Terminate: due timers, then pending events,
  // then calls handed over by other threads; when all is quiet, OnIdle. An
  // exception that leaves any handler goes to HandleException and the loop goes on.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Called when the queue is empty; returns true to be called again at once
  // (a frame loop), false to wait for the next event.
  std::function<bool()> OnIdle;
  // Answers an exception that reached the application; by default it shows the
  // message through ShowError.
  std::function<void(const std::exception&)> OnException;
  // The default error report (a message box, or a line on standard error).
  std::function<void(const std::string&)> ShowError;
  void HandleException(const std::exception& error);

  // Activation of the application, told by the backend.
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  void Activate();
  void Deactivate();
  bool Active() const { return active_; }

  // Runs call on the main thread and blocks until it has run; on the main
  // thread itself it runs at once. Once the loop has ended it returns without
  // running the call, so a thread never waits on a loop that is gone.
  void Synchronize(const std::function<void()>& call);

  // One pass of timers, events and handed-over calls, without idle.
  void ProcessMessages();

 private:
  friend class TTimer;
  struct SyncRequest;
  template <typename Call>
  void Guarded(Call&& call);
  void RunDueTimers();
  void RunSynchronized();
  void CloseSynchronize();
  int64_t MillisecondsToNextTimer();

  Platform& platform_;
  std::thread::id mainThread_;
  bool terminated_ = false;
  bool active_ = false;
  std::vector<TTimer*> timers_;

  std::mutex syncMutex_;
  std::condition_variable syncDone_;
  std::deque<SyncRequest*> syncQueue_;
  bool syncClosed_ = false;
};

// Calls OnTimer every Interval milliseconds of the platform clock while Enabled.
class TTimer {
 public:
  explicit TTimer(TApplication& application);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int32_t Interval() const { return interval_; }
  void SetInterval(int32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::function<void()> OnTimer;

 private:
  friend class TApplication;
  TApplication& application_;
  int32_t interval_ = 1000;
  bool enabled_ = true;
  int64_t due_;
};
