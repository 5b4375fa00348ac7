// The class library's thread: Execute runs on a thread of its own and hands
// work to the main thread with Synchronize.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/vcl/Application.h"

class TThread {
 public:
  explicit TThread(TApplication& application) : application_(application) {}
  // The owner calls Terminate and WaitFor first; a thread still running here
  // is joined as a last resort.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts Execute. Called once the object is fully built, so the new thread
  // never sees a half-made object.
  void Start();
  // Asks Execute to stop and cuts short a pause in Sleep.
  void Terminate();
  bool Terminated() const;
  // Blocks the main thread until Execute has returned, running the calls the
  // thread hands over meanwhile so that a Synchronize in progress can finish.
  void WaitFor();

 protected:
  virtual void Execute() = 0;
  // Runs method on the main thread; returns once it has run.
  void Synchronize(const std::function<void()>& method);
  // Pauses for ms milliseconds, or until Terminate.
  void Sleep(int32_t ms);

 private:
  TApplication& application_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool terminated_ = false;
  bool finished_ = false;
};
