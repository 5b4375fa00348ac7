#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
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
  bool ownWindow;
  std::optional<int32_t> speed;
  Args rest;
};

class ParseHackOptionsTest : public testing::TestWithParam<HackCase> {};

TEST_P(ParseHackOptionsTest, TakesOutWhatIsTheHacks) {
  const HackCase& c = GetParam();
  const HackOptions options = ParseHackOptions(c.arguments, c.environment);
  EXPECT_EQ(options.InWindow, c.inWindow) << c.name;
  EXPECT_EQ(options.Window, c.window) << c.name;
  EXPECT_EQ(options.OwnWindow, c.ownWindow) << c.name;
  EXPECT_EQ(options.Speed, c.speed) << c.name;
  EXPECT_EQ(options.Rest, c.rest) << c.name;
  EXPECT_FALSE(options.Help) << c.name;
  EXPECT_FALSE(options.Version) << c.name;
}

constexpr int32_t D = HackDefaultSpeed;

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseHackOptionsTest,
    testing::Values(
        HackCase{"nothing", {}, nullptr, false, 0, false, std::nullopt, {}},
        HackCase{
            "the saver's own switches pass", {"/p", "1234"}, nullptr, false, 0, false, std::nullopt, {"/p", "1234"}},
        HackCase{"root, at the settings' default speed", {"-root"}, nullptr, true, 0, false, D, {}},
        HackCase{"two dashes", {"--root", "--speed", "2"}, nullptr, true, 0, false, 2, {}},
        HackCase{"window id in hexadecimal", {"-window-id", "0x2a00007"}, nullptr, true, 0x2a00007, false, D, {}},
        HackCase{"window id in decimal", {"-window-id", "4194307"}, nullptr, true, 4194307, false, D, {}},
        HackCase{"a window of its own", {"-window", "-speed", "0"}, nullptr, true, 0, true, 0, {}},
        HackCase{"the daemon's window wins", {"-root", "-window-id", "77"}, "0x500001", true, 0x500001, false, D, {}},
        HackCase{
            "the daemon's window wins over one of its own", {"--window"}, "0x500001", true, 0x500001, false, D, {}},
        HackCase{"the daemon's window alone", {}, "4194307", true, 4194307, false, D, {}},
        HackCase{"an empty variable is none", {"-root"}, "", true, 0, false, D, {}},
        HackCase{"speed alone keeps the full screen and the stored speed's place",
                 {"-speed", "0", "/s"},
                 nullptr,
                 false,
                 0,
                 false,
                 0,
                 {"/s"}},
        HackCase{"the standard hack options mean nothing",
                 {"-install", "-root", "--noinstall", "-mono", "-fps", "-no-fps", "-pair", "-visual", "default",
                  "--delay", "20000"},
                 nullptr,
                 true,
                 0,
                 false,
                 D,
                 {}},
        HackCase{"they are no mode of their own",
                 {"-fps", "-visual", "TrueColor", "/c"},
                 nullptr,
                 false,
                 0,
                 false,
                 std::nullopt,
                 {"/c"}},
        HackCase{
            "a last -speed without value is no option", {"-speed"}, nullptr, false, 0, false, std::nullopt, {"-speed"}},
        HackCase{"nor a last -visual or -delay", {"-root", "-visual"}, nullptr, true, 0, false, D, {"-visual"}},
        HackCase{"only the whole name",
                 {"-rooted", "-h2", "-windows"},
                 nullptr,
                 false,
                 0,
                 false,
                 std::nullopt,
                 {"-rooted", "-h2", "-windows"}}));

TEST(ParseHackOptions, FindsHelpAndVersionAnywhere) {
  for (const Args& arguments : {Args{"-h"}, Args{"--help"}, Args{"/s", "-help"}, Args{"-root", "--h"}}) {
    const HackOptions options = ParseHackOptions(arguments, nullptr);
    EXPECT_TRUE(options.Help) << arguments.back();
    EXPECT_FALSE(options.Version) << arguments.back();
  }
  for (const Args& arguments : {Args{"--version"}, Args{"-version", "/c"}}) {
    const HackOptions options = ParseHackOptions(arguments, nullptr);
    EXPECT_TRUE(options.Version) << arguments.front();
    EXPECT_FALSE(options.Help) << arguments.front();
  }
}

// Every option the parser takes and every mode is in the usage text, so that
// an option added without a word in --help shows here.
TEST(HackUsage, NamesEveryModeAndOption) {
  const std::string usage = HackUsage();
  for (const char* option : {"-root",
                             "-window ",
                             "-window-id ID",
                             "-speed N",
                             "-install",
                             "-noinstall",
                             "-mono",
                             "-fps",
                             "-no-fps",
                             "-pair",
                             "-visual V",
                             "-delay N",
                             "-h,",
                             "-help",
                             "-version",
                             "/s",
                             "/c",
                             "/p ID",
                             "/a ID",
                             "XSCREENSAVER_WINDOW",
                             "KORVANE_REGISTRY"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Each option named there is taken out by the parser, not left for the mode.
  for (const Args& arguments : {Args{"-install"}, Args{"-noinstall"}, Args{"-mono"}, Args{"-fps"}, Args{"-no-fps"},
                                Args{"-pair"}, Args{"-visual", "V"}, Args{"-delay", "1"}, Args{"-window"},
                                Args{"-root"}, Args{"-window-id", "5"}, Args{"-speed", "1"}}) {
    EXPECT_TRUE(ParseHackOptions(arguments, nullptr).Rest.empty()) << arguments[0];
  }
}

// XScreenSaver leaves --speed out at the default its XML declares: that default
// must be the one a hack runs at.
TEST(HackDefaultSpeed, IsTheDefaultOfTheSettingsFile) {
  std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/packaging/korvane.xml");
  ASSERT_TRUE(file) << "packaging/korvane.xml";
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The slider's element, up to its end; its default attribute's digits.
  // (No std::regex: GCC's <regex> does not build cleanly under the sanitizers.)
  const size_t id = xml.find("id=\"speed\"");
  ASSERT_NE(id, std::string::npos) << "no speed slider";
  const size_t start = xml.rfind("<number", id);
  ASSERT_NE(start, std::string::npos) << "the speed slider is not a number";
  const std::string element = xml.substr(start, xml.find('>', id) - start);
  size_t at = element.find("default=\"");
  while (at != std::string::npos && !std::isspace(static_cast<unsigned char>(element[at - 1])))
    at = element.find("default=\"", at + 1);
  ASSERT_NE(at, std::string::npos) << "no default for the speed slider";
  const std::string digits = element.substr(at + 9, element.find('"', at + 9) - (at + 9));
  ASSERT_FALSE(digits.empty()) << element;
  ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << element;
  EXPECT_EQ(std::stoi(digits), HackDefaultSpeed);
}

TEST(ParseHackOptions, RefusesMalformedValues) {
  for (const Args& arguments : {Args{"-speed", "6"}, Args{"-speed", "-1"}, Args{"-speed", "fast"},
                                Args{"-window-id", "abc"}, Args{"-window-id", "12x"}, Args{"-window-id", "0"}}) {
    EXPECT_THROW(ParseHackOptions(arguments, nullptr), std::invalid_argument) << arguments[0] << ' ' << arguments[1];
  }
  EXPECT_THROW(ParseHackOptions({"-root"}, "window"), std::invalid_argument);
}

}  // namespace
