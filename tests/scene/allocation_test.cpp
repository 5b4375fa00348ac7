// A frame step allocates nothing, whichever part of the cycle it draws.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SceneFixture.h"

namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace scenetest;

TEST(FrameStep, AllocatesNothingPerFrame) {
  Scene scene(6, 5);
  scene.Start();
  TKORVANE& f = scene.form;
  f.FormKeyPress('-');  // the speed line's texts too
  // A whole cycle and a half: fly-by, panel, rest, floating pictures, fly-by.
  int64_t counted = 0, frames = 0;
  for (int32_t n = 0; n < 2500; ++n) {
    if (n % 25 == 0) f.SpeedDisplayTicks = 20;
    const bool warm = n >= 5;  // the glyph cache fills in the first frames
    const int64_t before = allocations;
    f.DGCScreen1Flip();
    if (warm) {
      counted += allocations - before;
      ++frames;
    }
    f.DGCScreen1.Flip();
  }
  EXPECT_EQ(counted, 0) << "over " << frames << " frames";
  // The counter is live: the first glyph of a new size does allocate.
  const int64_t before = allocations;
  scene.Back().Canvas()->Font.Size = 31;
  scene.Back().Canvas()->TextOut(0, 0, "A");
  scene.Back().Canvas()->Release();
  EXPECT_GT(allocations - before, 0);
  EXPECT_GT(f.StarFieldChoice, 1);  // a restart happened
}
