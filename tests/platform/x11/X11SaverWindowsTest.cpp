#include <gtest/gtest.h>

#include "platform/x11/X11SaverWindows.h"

namespace {

using x11::BlankedDisplays;
using x11::DisplayArea;

struct PlacementCase {
  const char* name;
  std::vector<DisplayArea> areas;
  std::vector<int> blanked;
};

class BlankedDisplaysTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(BlankedDisplaysTest, CoverEveryOtherMonitorWithoutHidingThePage) {
  EXPECT_EQ(BlankedDisplays(GetParam().areas), GetParam().blanked) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, BlankedDisplaysTest,
    testing::Values(PlacementCase{"none", {}, {}}, PlacementCase{"one monitor", {{0, 0, 1920, 1080}}, {}},
                    PlacementCase{"side by side", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, {1}},
                    PlacementCase{"the page's monitor on the right", {{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}}, {1}},
                    PlacementCase{"above, and touching only at a corner",
                                  {{0, 1080, 1920, 1080}, {0, 0, 1920, 1080}, {1920, 2160, 800, 600}},
                                  {1, 2}},
                    PlacementCase{"mirrored", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {}},
                    PlacementCase{"separate X screens, each from 0,0", {{0, 0, 1280, 720}, {0, 0, 800, 600}}, {}},
                    PlacementCase{"a third mirroring the second",
                                  {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
                                  {1}},
                    PlacementCase{"overlapping by a pixel", {{0, 0, 1920, 1080}, {1919, 0, 1920, 1080}}, {}}));

}  // namespace
