// korvane-sim's files: the trace and the recorded pages. The first output that
// fails is kept as the one line the run ends with, and nothing is written after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class SimOutputs {
 public:
  // An empty path leaves that output out. The trace file is emptied, the
  // frames' folder made with its parents; false when either cannot be.
  bool Open(const std::string& tracePath, const std::string& recordDir);

  bool Tracing() const { return trace_ != nullptr; }
  void Trace(const std::string& text);
  // The next page, DIR/frame-NNNNNN.png numbered from 1, written by write,
  // which raises Exception with its reason when it cannot.
  void Record(const std::function<void(const std::string& path)>& write);
  // Writes out and closes the trace; false when that or an earlier output failed.
  bool Close();

  bool Failed() const { return !failure_.empty(); }
  // "cannot write PATH: reason" and the like; empty while every output holds.
  const std::string& Failure() const { return failure_; }

 private:
  void Fail(const std::string& what);

  std::unique_ptr<FILE, int (*)(FILE*)> trace_{nullptr, &std::fclose};
  std::string tracePath_;
  std::string recordDir_;
  int64_t recorded_ = 0;
  std::string failure_;
};
