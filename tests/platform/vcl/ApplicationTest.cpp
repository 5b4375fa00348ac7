// The message loop's timers and the cross-thread call.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Rtl.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"

namespace {

TEST(ApplicationTest, TimerTicksOncePerIntervalAndCoalescesMissedTicks) {
  headless::Backend backend;
  TApplication application(backend.Services);
  TTimer timer(application);
  std::vector<int64_t> ticks;
  timer.OnTimer = [&] { ticks.push_back(backend.Clock.NowMs()); };
  // The expected list has no third tick, so these blanks must carry the clock to at least 2000 ms
  // but not to 3000.
  for (int blank = 0; blank < 150; ++blank) {
    backend.Clock.AdvanceBlank();
    application.ProcessMessages();
  }
  EXPECT_EQ(ticks, (std::vector<int64_t>{1000, 2000}));
  // The ticks due at 3000, 4000 and 5000 merge into one on the first pass; the second pass finds
  // nothing due.
  backend.Clock.AdvanceTo(5500);  // a blocking fade: three seconds pass unseen
  application.ProcessMessages();
  application.ProcessMessages();
  EXPECT_EQ(ticks.size(), 3u);
  // A tick is due 500 ms after the late one, because lateness does not shift the schedule to 6500.
  backend.Clock.AdvanceTo(6000);
  application.ProcessMessages();
  EXPECT_EQ(ticks.size(), 4u) << "ticks stay on whole seconds";
}

TEST(ApplicationTest, SynchronizeRunsOnTheMainThreadAndIsRefusedOnceTheLoopHasEnded) {
  headless::Backend backend;
  TApplication application(backend.Services);
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> ran{0};
  std::atomic<bool> wrongThread{false};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      application.Synchronize([&] {
        wrongThread = wrongThread || std::this_thread::get_id() != mainThread;
        // Ending the loop from inside the third call still has to release the worker waiting on
        // that call, or the join below would block.
        if (++ran == 3) application.Terminate();
      });
  });
  application.Run();
  worker.join();
  EXPECT_EQ(ran, 3);
  EXPECT_FALSE(wrongThread);
  // No loop is left to serve this call, so it must return without running its function, and the
  // count stays at 3.
  std::thread late([&] { application.Synchronize([&] { ++ran; }); });
  late.join();  // must not hang
  EXPECT_EQ(ran, 3);
}

// A thread without a pause hands over its next call at once; each pass of the
// loop must still come back to its messages.
TEST(ApplicationTest, AThreadThatNeverPausesCannotStarveTheLoop) {
  headless::Backend backend;
  TApplication application(backend.Services);
  std::atomic<bool> stop{false};
  std::atomic<int> ran{0};
  std::thread busy([&] {
    while (!stop) application.Synchronize([&] { ++ran; });
  });
  while (ran == 0) application.ProcessMessages();
  for (int pass = 0; pass < 50; ++pass) {
    // The thread can queue its next call while the pass is still running, so the difference
    // between the counts shows how many calls one pass took.
    const int before = ran;
    application.ProcessMessages();
    EXPECT_LE(ran - before, 1) << "one pass ran every call the thread kept handing over";
  }
  // The flag alone does not free a thread already waiting inside Synchronize. Terminate and Run
  // release it, which is why both come before the join.
  stop = true;
  application.Terminate();
  application.Run();  // ends at once and lets the thread go
  busy.join();
}

TEST(ApplicationTest, ExceptionsOfHandlersReachTheHookAndTheLoopGoesOn) {
  headless::Backend backend;
  TApplication application(backend.Services);
  std::vector<std::string> reported;
  application.ShowError = [&](const std::string& message) { reported.push_back(message); };
  // The throwing event is posted ahead of the one that ends the loop, so Run returns only if the
  // loop survives the exception.
  backend.Events.Post([] { throw Exception("first"); });
  backend.Events.Post([&] { application.Terminate(); });
  application.Run();
  EXPECT_EQ(reported, (std::vector<std::string>{"first"}));
}

}  // namespace
