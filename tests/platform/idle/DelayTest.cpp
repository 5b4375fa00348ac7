/*
 * Checks how the idle delay is found: one function reads a number of seconds from the text
 * gsettings prints, and the other picks between that number, a requested one and a default, and
 * names its source.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/idle/Delay.h"

namespace {

TEST(GnomeIdleDelay, ReadsWhatGsettingsPrints) {
  struct Case {
    const char* printed;
    std::optional<uint32_t> delay;
  };
  // The type word is required and the newline is not. 99999999999 is above 4294967295, the most 32
  // bits hold, and gives nothing rather than a wrapped number.
  for (const Case& c :
       {Case{"uint32 300\n", 300u}, Case{"uint32 0\n", 0u}, Case{"uint32 600", 600u}, Case{"300\n", std::nullopt},
        Case{"", std::nullopt}, Case{"No such key “idle-delay”\n", std::nullopt}, Case{"uint32 \n", std::nullopt},
        Case{"uint32 12x\n", std::nullopt}, Case{"uint32 99999999999\n", std::nullopt}}) {
    EXPECT_EQ(idle::GnomeIdleDelay(c.printed), c.delay) << c.printed;
  }
}

// Asked for wins; GNOME's where it blanks at all; else the default.
TEST(ChooseDelay, TakesTheAskedThenGnomesThenTheDefault) {
  struct Case {
    uint32_t asked;
    std::optional<uint32_t> gnome;
    uint32_t seconds;
    std::string_view from;
  };
  for (const Case& c :
       {Case{2, 300u, 2, "as asked"}, Case{2, std::nullopt, 2, "as asked"}, Case{0, 300u, 300, "GNOME's idle delay"},
        Case{0, 0u, 600, "the default, GNOME blanking never"}, Case{0, std::nullopt, 600, "the default"}}) {
    const idle::Delay delay = idle::ChooseDelay(c.asked, c.gnome);
    EXPECT_EQ(delay.Seconds, c.seconds) << c.asked;
    EXPECT_EQ(delay.From, c.from) << c.asked;
  }
}

}  // namespace
