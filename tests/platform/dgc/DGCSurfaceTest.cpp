// The 8-bit surface: fills, keyed and clipped draws, unclipped block copies,
// locks with the row pitch, and the canvas's hold on the device context.
#include <gtest/gtest.h>

#include "platform/dgc/DGCScreen.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"

namespace {

// A surface whose pitch is wider than its width, filled with a pattern.
class SurfaceTest : public ::testing::Test {
 protected:
  headless::Backend backend;
  TApplication application{backend.Services};
  TDGCScreen screen{application};

  // The values run from 1 to 200 and are never 0, so no pixel counts as keyed unless a test writes
  // a 0 itself. The padding is left alone.
  static void Pattern(TDGCSurface& s) {
    for (int32_t y = 0; y < s.Height(); ++y)
      for (int32_t x = 0; x < s.Width(); ++x) s.Row(y)[x] = uint8_t(1 + (x + 7 * y) % 200);
  }
  // Returns the message of a thrown Exception, or an empty string when the call succeeds.
  // Comparing with an empty string therefore tests for success; other exception types pass through
  // and fail the test.
  static std::string ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(SurfaceTest, EraseRectFillsExactlyTheRectangleAndRefusesOutsideOrEmpty) {
  TDGCSurface s(&screen, 10, 6, 16);
  // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 2 are filled. The loop below runs
  // over the whole pitch to include the padding.
  s.EraseRect(Rect(2, 1, 5, 3), 9);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(s.Row(y)[x], inside ? 9 : 0) << x << "," << y;
    }
  // Three rectangles reach over an edge, one has no width and one has its left and right swapped.
  for (const TRect& bad :
       {Rect(-1, 0, 3, 3), Rect(0, 0, 11, 3), Rect(0, 0, 3, 7), Rect(4, 1, 4, 3), Rect(5, 1, 2, 3)}) {
    EXPECT_EQ(ErrorOf([&] { s.EraseRect(bad, 1); }), "Erase (Blt) Failed");
  }
}

TEST_F(SurfaceTest, DrawClipsAtEveryEdgeAndLeavesKeyedPixels) {
  TDGCSurface sprite(&screen, 4, 3);
  // Column 1 of every row is 0, the keyed value; the other pixels all differ, so a wrong source
  // offset shows up.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) sprite.Row(y)[x] = (x == 1) ? 0 : uint8_t(10 * y + x + 1);

  struct Case {
    int32_t x, y;
  };
  // At -2, -1 only the sprite's lower right 2 by 2 pixels remain, in the target's top left corner.
  // The last two positions lie wholly outside and must change nothing.
  for (const Case c : {Case{0, 0}, Case{-2, -1}, Case{8, 4}, Case{-3, 5}, Case{9, -2}, Case{20, 20}, Case{-4, 0}}) {
    TDGCSurface target(&screen, 10, 6, 12);
    target.EraseRect(target.BoundsRect(), 99);
    target.Draw(c.x, c.y, &sprite, true);
    TDGCSurface opaque(&screen, 10, 6, 12);
    opaque.EraseRect(opaque.BoundsRect(), 99);
    opaque.Draw(c.x, c.y, &sprite, false);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const int32_t sx = x - c.x, sy = y - c.y;
        const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        const uint8_t source = covered ? sprite.Pixel(sx, sy) : 99;
        // Keyed drawing keeps the 99 under a 0, while the opaque draw copies the 0 itself.
        EXPECT_EQ(target.Pixel(x, y), covered && source != 0 ? source : 99) << c.x << "," << c.y;
        EXPECT_EQ(opaque.Pixel(x, y), source) << c.x << "," << c.y;
      }
    // The padding beyond the width is never written.
    for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(target.Row(y)[10], 0);
  }
}

TEST_F(SurfaceTest, DrawRectRefusesRectanglesThatDoNotFit) {
  TDGCSurface source(&screen, 8, 8), target(&screen, 6, 6);
  struct Case {
    int32_t x, y;
    TRect from;
  };
  // DrawRect does not clip as Draw does: a rectangle that leaves the source, leaves the target or
  // is empty is refused as a whole. The third case fails because 5 + 2 passes the target's width
  // of 6.
  for (const Case& c : {Case{0, 0, Rect(0, 0, 9, 2)}, Case{0, 0, Rect(-1, 0, 2, 2)}, Case{5, 0, Rect(0, 0, 2, 2)},
                        Case{0, -1, Rect(0, 0, 2, 2)}, Case{0, 0, Rect(2, 2, 2, 4)}, Case{0, 5, Rect(0, 0, 1, 2)}}) {
    EXPECT_EQ(ErrorOf([&] { target.DrawRect(c.x, c.y, &source, c.from, false); }), "Draw (BltFast) Failed");
  }
  // A copy that ends exactly at the far edges of both surfaces still fits.
  EXPECT_EQ(ErrorOf([&] { target.DrawRect(4, 4, &source, Rect(6, 6, 8, 8), false); }), "");
}

// Shifting within one surface reads every source pixel as it was before the copy.
TEST_F(SurfaceTest, OverlappingDrawRectBehavesAsABlockMove) {
  struct Case {
    int32_t dx, dy;
    bool keyed;
  };
  // The offsets go in every direction because the safe copying order depends on them. Moving down
  // by 3 puts source row 3 onto row 6, which is itself still to be read. No offset takes the block
  // beyond the 12 by 10 surface.
  for (const Case c : {Case{0, 3, false}, Case{0, -3, false}, Case{2, 0, false}, Case{-2, 0, false}, Case{2, 2, false},
                       Case{-1, 2, false}, Case{3, 0, true}, Case{0, 2, true}, Case{-2, -1, true}}) {
    TDGCSurface s(&screen, 12, 10, 16);
    Pattern(s);
    // This pixel lies inside the copied block, so the keyed cases have one pixel to leave out.
    if (c.keyed) s.Row(4)[5] = 0;
    // The expected result is worked out from this snapshot, since the copy overwrites part of its
    // own source.
    std::vector<uint8_t> before(size_t(16 * 10));
    for (int32_t y = 0; y < 10; ++y) std::copy_n(s.Row(y), 16, before.begin() + 16 * y);
    const TRect from = Rect(3, 3, 9, 7);
    s.DrawRect(from.Left + c.dx, from.Top + c.dy, &s, from, c.keyed);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        const int32_t sx = x - c.dx, sy = y - c.dy;
        uint8_t expected = before[size_t(16 * y + x)];
        if (sx >= from.Left && sx < from.Right && sy >= from.Top && sy < from.Bottom) {
          const uint8_t source = before[size_t(16 * sy + sx)];
          if (!(c.keyed && source == 0)) expected = source;
        }
        ASSERT_EQ(s.Pixel(x, y), expected) << c.dx << "," << c.dy << " at " << x << "," << y;
      }
  }
}

TEST_F(SurfaceTest, LockGivesTheAreaWithThePitch) {
  TDGCSurface s(&screen, 10, 6, 16);
  TLockedPixels locked;
  ASSERT_TRUE(s.Lock(Rect(2, 3, 10, 6), locked));
  EXPECT_EQ(locked.Pitch, 16);
  // Bits points at the locked area's corner, 2, 3, while the pitch is still that of the whole
  // surface; row 1, column 4 is therefore pixel 6, 4 of the surface.
  locked.Bits[1 * locked.Pitch + 4] = 7;
  EXPECT_FALSE(s.Lock(s.BoundsRect(), locked)) << "a second lock must fail";
  EXPECT_NE(ErrorOf([&] { s.EraseRect(s.BoundsRect(), 0); }), "") << "a locked surface refuses blits";
  s.Unlock();
  EXPECT_EQ(s.Pixel(6, 4), 7);
  s.SetLost(true);
  EXPECT_FALSE(s.Lock(s.BoundsRect(), locked));
}

TEST_F(SurfaceTest, HeldCanvasRefusesEveryOtherUseUntilReleased) {
  TDGCSurface s(&screen, 8, 8), other(&screen, 4, 4);
  s.Canvas();
  TLockedPixels locked;
  EXPECT_NE(ErrorOf([&] { s.EraseRect(s.BoundsRect(), 1); }), "");
  EXPECT_NE(ErrorOf([&] { s.Draw(0, 0, &other, true); }), "");
  EXPECT_NE(ErrorOf([&] { s.DrawRect(0, 0, &other, other.BoundsRect(), false); }), "");
  EXPECT_NE(ErrorOf([&] { other.Draw(0, 0, &s, false); }), "") << "nor may it be a source";
  // Lock throws while the canvas is held, whereas on a surface that is already locked or lost it
  // returns false.
  EXPECT_NE(ErrorOf([&] { s.Lock(s.BoundsRect(), locked); }), "");
  // Canvas may be called again while it is held, and a single Release then ends the hold.
  s.Canvas()->Release();
  EXPECT_EQ(ErrorOf([&] { s.EraseRect(s.BoundsRect(), 1); }), "");
}

}  // namespace
