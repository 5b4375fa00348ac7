#include <gtest/gtest.h>

#include <cmath>

#include "platform/x11/GpuSampling.h"

namespace {

using x11::QuadForNearestSampling;

struct ScaleCase {
  int32_t page;
  int32_t shown;
};

// The page pixel a GPU's nearest sampling takes for screen pixel i of the
// placement, with the sample moved by nudge page pixels (a rasteriser's
// float rounding): the centre's place in the quad, in page pixels, rounded down.
int32_t Sampled(float quadStart, float quadSize, int32_t placementStart, int32_t i, int32_t page, float nudge) {
  const float centre = float(placementStart + i) + 0.5f;
  return int32_t(std::floor((centre - quadStart) / quadSize * float(page) + nudge));
}

class NearestSamplingTest : public testing::TestWithParam<ScaleCase> {};

// Along both axes, so that the rows are checked with the columns' cases.
TEST_P(NearestSamplingTest, TakesPageScalersPixelWithRoomForRounding) {
  const auto [page, shown] = GetParam();
  const PagePlacement placement{171, 37, shown, shown};
  const x11::SampledQuad quad = QuadForNearestSampling(page, page, placement);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t expected = int32_t(int64_t(i) * page / shown);
    for (const float nudge : {-2e-4f, 0.0f, 2e-4f}) {
      ASSERT_EQ(Sampled(quad.X, quad.Width, placement.X, i, page, nudge), expected)
          << page << " shown as " << shown << ", column " << i << ", nudged " << nudge;
      ASSERT_EQ(Sampled(quad.Y, quad.Height, placement.Y, i, page, nudge), expected)
          << page << " shown as " << shown << ", row " << i << ", nudged " << nudge;
    }
  }
  // The same screen pixels as the placement: its first centre and last are inside, none beyond.
  EXPECT_LE(quad.X, float(placement.X) + 0.5f);
  EXPECT_GT(quad.X + quad.Width, float(placement.X + shown) - 0.5f);
  EXPECT_LE(quad.X + quad.Width, float(placement.X + shown) + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Scales, NearestSamplingTest,
                         testing::Values(ScaleCase{640, 640}, ScaleCase{640, 1280}, ScaleCase{640, 1920},
                                         ScaleCase{480, 960}, ScaleCase{480, 1440}, ScaleCase{640, 1024},
                                         ScaleCase{480, 768}, ScaleCase{640, 100}, ScaleCase{480, 75},
                                         ScaleCase{640, 1}, ScaleCase{640, 641}, ScaleCase{640, 1279}));

}  // namespace
