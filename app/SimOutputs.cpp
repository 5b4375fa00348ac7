/*
 * Writes the trace and the recorded pages, with failure_ as the state they share: once it is set,
 * Trace and Record return without doing anything. Open comes first, and an empty path leaves its
 * output switched off. Close comes last, since buffered trace text may fail to reach the disk only
 * then.
 */
#include "app/SimOutputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Rtl.h"

bool SimOutputs::Open(const std::string& tracePath, const std::string& recordDir) {
  if (!tracePath.empty()) {
    tracePath_ = tracePath;
    trace_.reset(std::fopen(tracePath.c_str(), "wb"));
    if (!trace_) Fail("cannot write " + tracePath + ": " + std::strerror(errno));
  }
  if (!recordDir.empty() && !Failed()) {
    std::error_code error;
    std::filesystem::create_directories(recordDir, error);
    if (error) Fail("cannot record into " + recordDir + ": " + error.message());
    recordDir_ = recordDir;
  }
  return !Failed();
}

void SimOutputs::Trace(const std::string& text) {
  if (!trace_ || Failed()) return;
  if (std::fwrite(text.data(), 1, text.size(), trace_.get()) != text.size()) {
    Fail("cannot write " + tracePath_ + ": " + std::strerror(errno));
  }
}

void SimOutputs::Record(const std::function<void(const std::string& path)>& write) {
  if (recordDir_.empty() || Failed()) return;
  char name[32];
  // Counts the pages handed in, not frame steps; the first becomes /frame-000001.png.
  std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(++recorded_));
  try {
    write(recordDir_ + name);
  } catch (const Exception& error) {
    Fail(error.what());
  }
}

bool SimOutputs::Close() {
  if (trace_) {
    const bool flushed = std::fflush(trace_.get()) == 0;
    // Kept at once, because fclose may overwrite errno.
    const int flushError = errno;
    // Released first, so that the pointer's deleter does not close the file a second time.
    const bool closed = std::fclose(trace_.release()) == 0;
    if (!flushed || !closed) Fail("cannot write " + tracePath_ + ": " + std::strerror(flushed ? errno : flushError));
  }
  return !Failed();
}

void SimOutputs::Fail(const std::string& what) {
  // Later failures are dropped, so the message names the original cause.
  if (failure_.empty()) failure_ = what;
}
