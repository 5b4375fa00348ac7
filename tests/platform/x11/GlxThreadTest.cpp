// The OpenGL thread over a target of the test's: which frames it draws when
// they come faster than it draws, what it does at the end, and its deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/x11/GlxThread.h"

namespace {

using x11::GlxFrameBuffers;
using x11::GlxThread;
using namespace std::chrono_literals;

// What the target saw, shared with the test: it outlives a thread left to end alone.
struct Record {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<uint32_t> shown;  // each frame's first pixel, in the order shown
  bool held = false;            // Show waits while this is set
  int waiting = 0;              // Shows waiting now
  bool ended = false;           // the target is gone
  std::thread::id madeOn, endedOn;

  void Release() {
    const std::lock_guard<std::mutex> lock(mutex);
    held = false;
    changed.notify_all();
  }
  template <typename Condition>
  bool WaitFor(Condition condition) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 30s, condition);
  }
};

class RecordingTarget : public GlxThread::Target {
 public:
  explicit RecordingTarget(std::shared_ptr<Record> record) : record_(std::move(record)) {
    record_->madeOn = std::this_thread::get_id();
  }
  ~RecordingTarget() override {
    const std::lock_guard<std::mutex> lock(record_->mutex);
    record_->ended = true;
    record_->endedOn = std::this_thread::get_id();
    record_->changed.notify_all();
  }
  void Show(const x11::GlxFrame& frame) override {
    std::unique_lock<std::mutex> lock(record_->mutex);
    ++record_->waiting;
    record_->changed.notify_all();
    record_->changed.wait(lock, [this] { return !record_->held; });
    --record_->waiting;
    record_->shown.push_back(frame.Page.Pixels ? frame.Page.Pixels[0] : 0);
    record_->changed.notify_all();
  }

 private:
  std::shared_ptr<Record> record_;
};

GlxThread::Start StartRecording(const std::shared_ptr<Record>& record) {
  return [record] { return std::make_unique<RecordingTarget>(record); };
}

// Hands a frame whose page's first pixel is id.
void Hand(GlxThread& thread, uint32_t id) {
  GlxFrameBuffers frame;
  frame.Page = {id};
  frame.Frame.Page = {frame.Page.data(), 1, 1};
  thread.Show(frame);
}

void WaitUntilDrawing(GlxThread& thread) {
  for (int turn = 0; thread.CurrentStage() == GlxThread::Stage::Starting && turn < 30000; ++turn) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(thread.CurrentStage(), GlxThread::Stage::Drawing);
}

TEST(GlxThread, FramesHandedWhileOneIsDrawnLeaveOnlyTheLatestToDraw) {
  auto record = std::make_shared<Record>();
  record->held = true;
  GlxThread thread(StartRecording(record), 30s);
  WaitUntilDrawing(thread);
  Hand(thread, 1);
  ASSERT_TRUE(record->WaitFor([&] { return record->waiting == 1; }));
  for (uint32_t id = 2; id <= 5; ++id) Hand(thread, id);
  record->Release();
  ASSERT_TRUE(record->WaitFor([&] { return record->shown.size() == 2; }));
  EXPECT_EQ(record->shown, (std::vector<uint32_t>{1, 5}));
  EXPECT_EQ(thread.FramesShown(), 2u);
}

TEST(GlxThread, TheEndShowsTheFrameInHandThenEndsTheTargetOnItsOwnThread) {
  auto record = std::make_shared<Record>();
  record->held = true;
  auto thread = std::make_unique<GlxThread>(StartRecording(record), 30s);
  WaitUntilDrawing(*thread);
  Hand(*thread, 1);
  ASSERT_TRUE(record->WaitFor([&] { return record->waiting == 1; }));
  Hand(*thread, 2);
  // The end asked while frame 1 is in flight and frame 2 waits.
  auto ending = std::async(std::launch::async, [&thread] { thread.reset(); });
  record->Release();
  ending.get();
  const std::lock_guard<std::mutex> lock(record->mutex);
  EXPECT_EQ(record->shown, (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(record->ended);
  EXPECT_EQ(record->endedOn, record->madeOn);
  EXPECT_NE(record->madeOn, std::this_thread::get_id());
}

TEST(GlxThread, AThreadStuckPastTheDeadlineIsLeftToEndAlone) {
  auto record = std::make_shared<Record>();
  record->held = true;
  auto thread = std::make_unique<GlxThread>(StartRecording(record), 50ms);
  WaitUntilDrawing(*thread);
  Hand(*thread, 1);
  ASSERT_TRUE(record->WaitFor([&] { return record->waiting == 1; }));
  // Held for as long as the test likes: the end returns anyway.
  thread.reset();
  {
    const std::lock_guard<std::mutex> lock(record->mutex);
    EXPECT_FALSE(record->ended);
  }
  record->Release();
  EXPECT_TRUE(record->WaitFor([&] { return record->ended; }));
  const std::lock_guard<std::mutex> lock(record->mutex);
  EXPECT_EQ(record->shown, (std::vector<uint32_t>{1}));
}

TEST(GlxThread, NoTargetIsRefused) {
  std::atomic<bool> started{false};
  GlxThread refusedAtStart(
      [&started]() -> std::unique_ptr<GlxThread::Target> {
        started = true;
        return nullptr;
      },
      30s);
  for (int turn = 0; refusedAtStart.CurrentStage() == GlxThread::Stage::Starting && turn < 30000; ++turn) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(refusedAtStart.CurrentStage(), GlxThread::Stage::Refused);
  EXPECT_TRUE(started);

  const GlxThread noStart(GlxThread::Start{}, 30s);
  EXPECT_EQ(noStart.CurrentStage(), GlxThread::Stage::Refused);
}

}  // namespace
