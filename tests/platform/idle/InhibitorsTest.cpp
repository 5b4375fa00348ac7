/*
 * Checks the list of programs that hold off the saver. Add returns a cookie, Remove needs that
 * cookie together with the connection that got it, and RemoveHolder drops whatever one connection
 * holds. First describes the earliest entry still held, with the reason in brackets unless it is
 * empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/idle/Inhibitors.h"

namespace {

TEST(Inhibitors, ReleasesOnlyTheHoldersOwnCookie) {
  idle::Inhibitors inhibitors;
  EXPECT_FALSE(inhibitors.Held());
  const uint32_t film = inhibitors.Add(":1.7", "mpv", "playing");
  const uint32_t call = inhibitors.Add(":1.9", "firefox", "");
  EXPECT_NE(film, 0u);
  EXPECT_NE(film, call);
  EXPECT_EQ(inhibitors.First(), "mpv (playing)");
  EXPECT_FALSE(inhibitors.Remove(film, ":1.9")) << "another connection's cookie";
  EXPECT_FALSE(inhibitors.Remove(12345, ":1.7")) << "a cookie never given";
  EXPECT_TRUE(inhibitors.Remove(film, ":1.7"));
  EXPECT_FALSE(inhibitors.Remove(film, ":1.7")) << "released twice";
  EXPECT_TRUE(inhibitors.Held());
  EXPECT_EQ(inhibitors.First(), "firefox");
  EXPECT_TRUE(inhibitors.Remove(call, ":1.9"));
  EXPECT_FALSE(inhibitors.Held());
}

TEST(Inhibitors, AConnectionGoneReleasesAllItHeldAndNoMore) {
  idle::Inhibitors inhibitors;
  inhibitors.Add(":1.7", "mpv", "one");
  inhibitors.Add(":1.8", "vlc", "");
  // The same connection holds two entries with another's between them, so one RemoveHolder must
  // take both and leave vlc.
  inhibitors.Add(":1.7", "mpv", "two");
  EXPECT_FALSE(inhibitors.RemoveHolder(":1.70")) << "only the whole name";
  EXPECT_TRUE(inhibitors.RemoveHolder(":1.7"));
  EXPECT_FALSE(inhibitors.RemoveHolder(":1.7"));
  EXPECT_TRUE(inhibitors.Held());
  EXPECT_EQ(inhibitors.First(), "vlc");
  EXPECT_TRUE(inhibitors.RemoveHolder(":1.8"));
  EXPECT_FALSE(inhibitors.Held());
}

// After 2^32 cookies the numbers come round, past 0, which callers take for none.
TEST(Inhibitors, CookiesComeRoundPastZero) {
  // Starting two below the wrap, four calls give 4294967294, 4294967295, 1 and 2.
  idle::Inhibitors inhibitors(UINT32_MAX - 1);
  std::set<uint32_t> given;
  for (int i = 0; i < 4; ++i) given.insert(inhibitors.Add(":1.1", "mpv", ""));
  EXPECT_EQ(given, (std::set<uint32_t>{1, 2, UINT32_MAX - 1, UINT32_MAX}));
}

}  // namespace
