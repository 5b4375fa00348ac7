/*
 * Checks, for desktops of several monitors, which rectangles UncoveredAreas returns for the
 * windows that cover the monitors the page is not on. Each row of the table goes through one
 * parameterised test that compares the whole result with the expected list. The rows run from no
 * monitor at all, through mirrored and nested ones, to partial overlaps that must be cut into
 * pieces.
 */
#include <gtest/gtest.h>

#include "platform/x11/X11SaverWindows.h"

namespace {

using x11::DisplayArea;
using x11::UncoveredAreas;

struct PlacementCase {
  const char* name;
  // The page's monitor comes first; each area is left, top, width, height.
  std::vector<DisplayArea> areas;
  std::vector<DisplayArea> uncovered;
};

class UncoveredAreasTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(UncoveredAreasTest, CoverEveryOtherMonitorWithoutHidingThePage) {
  // Vectors compare element by element, so the order of the pieces counts too: above, below, left,
  // then right of the page, as in "larger on every side", where the strip below starts at 100 +
  // 480 = 580 and is 768 - 580 = 188 high.
  EXPECT_EQ(UncoveredAreas(GetParam().areas), GetParam().uncovered) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, UncoveredAreasTest,
    testing::Values(
        PlacementCase{"none", {}, {}}, PlacementCase{"one monitor", {{0, 0, 1920, 1080}}, {}},
        PlacementCase{"side by side", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, {{1920, 0, 1280, 1024}}},
        PlacementCase{
            "the page's monitor on the right", {{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}}, {{0, 0, 1280, 1024}}},
        PlacementCase{"above, and touching only at a corner",
                      {{0, 1080, 1920, 1080}, {0, 0, 1920, 1080}, {1920, 2160, 800, 600}},
                      {{0, 0, 1920, 1080}, {1920, 2160, 800, 600}}},
        PlacementCase{"mirrored", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {}},
        PlacementCase{"inside the page's monitor", {{0, 0, 1280, 720}, {0, 0, 800, 600}}, {}},
        PlacementCase{"a third mirroring the second",
                      {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
                      {{1920, 0, 1920, 1080}}},
        // What the page's window leaves of the others, and nothing twice.
        PlacementCase{"overlapping by a pixel", {{0, 0, 1920, 1080}, {1919, 0, 1920, 1080}}, {{1920, 0, 1919, 1080}}},
        PlacementCase{"a quarter over the page's corner",
                      {{0, 0, 1280, 720}, {640, 360, 1280, 720}},
                      {{640, 720, 1280, 360}, {1280, 360, 640, 360}}},
        PlacementCase{"larger on every side",
                      {{100, 100, 640, 480}, {0, 0, 1024, 768}},
                      {{0, 0, 1024, 100}, {0, 580, 1024, 188}, {0, 100, 100, 480}, {740, 100, 284, 480}}},
        PlacementCase{"a third over the second's overlap",
                      {{0, 0, 1280, 720}, {1000, 0, 1280, 720}, {1200, 0, 1280, 720}},
                      {{1280, 0, 1000, 720}, {2280, 0, 200, 720}}}));

}  // namespace
