#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/Backend.h"
#include "shell/HackOptions.h"

namespace {

using Args = std::vector<std::string>;

struct HackCase {
  const char* name;
  Args arguments;
  const char* environment;
  bool inWindow;
  WindowHandle window;
  std::optional<int32_t> speed;
  Args rest;
};

class ParseHackOptionsTest : public testing::TestWithParam<HackCase> {};

TEST_P(ParseHackOptionsTest, TakesOutWhatIsTheHacks) {
  const HackCase& c = GetParam();
  const HackOptions options = ParseHackOptions(c.arguments, c.environment);
  EXPECT_EQ(options.InWindow, c.inWindow) << c.name;
  EXPECT_EQ(options.Window, c.window) << c.name;
  EXPECT_EQ(options.Speed, c.speed) << c.name;
  EXPECT_EQ(options.Rest, c.rest) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseHackOptionsTest,
    testing::Values(HackCase{"nothing", {}, nullptr, false, 0, std::nullopt, {}},
                    HackCase{"the saver's own switches pass", {"/p", "1234"}, nullptr, false, 0, std::nullopt, {"/p", "1234"}},
                    HackCase{"root", {"-root"}, nullptr, true, 0, std::nullopt, {}},
                    HackCase{"two dashes", {"--root", "--speed", "2"}, nullptr, true, 0, 2, {}},
                    HackCase{"window id in hexadecimal", {"-window-id", "0x2a00007"}, nullptr, true, 0x2a00007, std::nullopt, {}},
                    HackCase{"window id in decimal", {"-window-id", "4194307"}, nullptr, true, 4194307, std::nullopt, {}},
                    HackCase{"the daemon's window wins", {"-root", "-window-id", "77"}, "0x500001", true, 0x500001,
                             std::nullopt, {}},
                    HackCase{"an empty variable is none", {"-root"}, "", true, 0, std::nullopt, {}},
                    HackCase{"speed alone keeps the full screen", {"-speed", "0", "/s"}, nullptr, false, 0, 0, {"/s"}},
                    HackCase{"a last -speed without value is no option", {"-speed"}, nullptr, false, 0, std::nullopt,
                             {"-speed"}}));

TEST(ParseHackOptions, RefusesMalformedValues) {
  for (const Args& arguments : {Args{"-speed", "6"}, Args{"-speed", "-1"}, Args{"-speed", "fast"},
                                Args{"-window-id", "abc"}, Args{"-window-id", "12x"}, Args{"-window-id", "0"}}) {
    EXPECT_THROW(ParseHackOptions(arguments, nullptr), std::invalid_argument) << arguments[0] << ' ' << arguments[1];
  }
  EXPECT_THROW(ParseHackOptions({"-root"}, "window"), std::invalid_argument);
}

}  // namespace
