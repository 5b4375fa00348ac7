#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/wayland/SurfaceBounds.h"

namespace {

using wayland::LastingFailure;
using wayland::PixelSize;
using wayland::RealPixels;

TEST(RealPixels, TakesWhatAScreenCanBeAndRefusesTheRest) {
  struct Case {
    int64_t width, height, scale;
    std::optional<PixelSize> pixels;
  };
  constexpr int64_t Int32Max = INT32_MAX;
  for (const Case& c : {
           Case{1920, 1080, 1, PixelSize{1920, 1080}},
           Case{1280, 720, 2, PixelSize{2560, 1440}},
           Case{1, 1, 1, PixelSize{1, 1}},
           // A 16K display, and the largest square within the budget.
           Case{15360, 8640, 1, PixelSize{15360, 8640}},
           Case{7680, 4320, 2, PixelSize{15360, 8640}},
           Case{11585, 11585, 1, PixelSize{11585, 11585}},
           Case{16384, 8192, 1, PixelSize{16384, 8192}},
           Case{1, 16384, 1, PixelSize{1, 16384}},
           Case{2, 1, 8192, PixelSize{16384, 8192}},
           // A side past the most, or the whole past the budget.
           Case{16385, 1, 1, std::nullopt},
           Case{16384, 8193, 1, std::nullopt},
           Case{11586, 11586, 1, std::nullopt},
           Case{65535, 65535, 1, std::nullopt},
           // Scales that make those sizes, or that would overflow 32 bits.
           Case{1920, 1080, 1000, std::nullopt},
           Case{1920, 1080, Int32Max, std::nullopt},
           Case{Int32Max, Int32Max, Int32Max, std::nullopt},
           Case{1, 1, 16384, std::nullopt},
           Case{1, 1, 16385, std::nullopt},
           Case{8193, 1, 2, std::nullopt},
           // A layer configure's unsigned 32 bits.
           Case{4294967295, 1080, 1, std::nullopt},
           // No size, or a scale that is none.
           Case{0, 1080, 1, std::nullopt},
           Case{1920, 0, 1, std::nullopt},
           Case{1920, 1080, 0, std::nullopt},
           Case{-1920, -1080, 1, std::nullopt},
           Case{1920, 1080, -5, std::nullopt},
       }) {
    EXPECT_EQ(RealPixels(c.width, c.height, c.scale), c.pixels) << c.width << " x " << c.height << " at " << c.scale;
  }
}

TEST(LastingFailure, LastsOnlyOverASecondAndEnoughTries) {
  // Thirty failures in a row, one every 100 ms: lasting at the 30th (2.9 s in).
  LastingFailure steady;
  for (int i = 0; i < LastingFailure::MinAttempts - 1; ++i) EXPECT_FALSE(steady.Failed(5000 + 100 * i)) << i;
  EXPECT_TRUE(steady.Failed(5000 + 100 * (LastingFailure::MinAttempts - 1)));
  EXPECT_TRUE(steady.Failed(9000));

  // Many within a second are not yet lasting; the second's end is.
  LastingFailure quick;
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(quick.Failed(i)) << i;
  EXPECT_FALSE(quick.Failed(LastingFailure::Span - 1));
  EXPECT_TRUE(quick.Failed(LastingFailure::Span));

  // Few failures over a long time (a machine stopped between two) are not.
  LastingFailure slow;
  EXPECT_FALSE(slow.Failed(0));
  EXPECT_FALSE(slow.Failed(60000));

  // A frame made between starts the count again, and its time.
  LastingFailure broken;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(broken.Failed(20 * i));
  broken.Succeeded();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(broken.Failed(1000 + 10 * i)) << i;
  EXPECT_TRUE(broken.Failed(2000));
}

}  // namespace
