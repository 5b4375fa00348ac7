// Start-up: the switch, the window argument, the raw command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Backend.h"
#include "shell/Startup.h"

namespace {

constexpr WindowHandle DisplaySettings = 4242;
// The Screen Saver Settings page, which names itself in /c:<n>.
constexpr WindowHandle SettingsPage = 0x3a00007;
// A page whose handle has the top bit set.
constexpr WindowHandle HighPage = 0x80000010;

struct ParseCase {
  std::vector<std::string> arguments;
  TSaverMode mode;
  WindowHandle parent;
  WindowHandle foreground;  // ForegroundAtStart afterwards
  TSaverMode withoutArguments = smRun;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << "{";
  for (const auto& a : c.arguments) *out << '"' << a << "\" ";
  *out << "}";
}

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {
 protected:
  void SetUp() override {
    SaverMode = smConfigure;
    ParentWindow = 0;
    ForegroundAtStart = 999;  // step 1 must clear it
    IsLibrary = false;
    backend.Os.Foreground = DisplaySettings;
    backend.Os.Windows = {SettingsPage, HighPage};
  }
  headless::Backend backend;
};

TEST_P(ParseCommandLineTest, SetsModeAndWindows) {
  const ParseCase& c = GetParam();
  ParseCommandLine(c.arguments, backend.Os, c.withoutArguments);
  EXPECT_EQ(SaverMode, c.mode);
  EXPECT_EQ(ParentWindow, c.parent);
  EXPECT_EQ(ForegroundAtStart, c.foreground);
  EXPECT_TRUE(IsLibrary);
}

constexpr WindowHandle Fg = DisplaySettings;

INSTANTIATE_TEST_SUITE_P(
    Switches, ParseCommandLineTest,
    testing::Values(
        // No arguments: where the saver runs, nothing to bring back afterwards;
        // where the dialog opens, it belongs to the window in the foreground.
        ParseCase{{}, smRun, 0, 0}, ParseCase{{}, smConfigure, 0, Fg, smConfigure},
        // An argument, even an empty one, is no empty command line.
        ParseCase{{""}, smRun, 0, Fg, smConfigure}, ParseCase{{"/s"}, smRun, 0, Fg, smConfigure},
        ParseCase{{"/s"}, smRun, 0, Fg}, ParseCase{{"/S"}, smRun, 0, Fg}, ParseCase{{"-s"}, smRun, 0, Fg},
        // Any first character is dropped; only a-z are upper-cased.
        ParseCase{{"/c"}, smConfigure, 0, Fg}, ParseCase{{"-C"}, smConfigure, 0, Fg},
        ParseCase{{"xc"}, smConfigure, 0, Fg}, ParseCase{{"cc"}, smConfigure, 0, Fg},
        ParseCase{{"\xC3\xA9"
                   "c"},
                  smConfigure,
                  0,
                  Fg},  // a two-byte first character
        ParseCase{{"/c", "1234"}, smConfigure, 0, Fg},
        // The system's Settings button: /c:<n> owned by window n when it is one,
        // else by the foreground window; a second argument changes nothing.
        ParseCase{{"/c:60817415"}, smConfigure, 0, SettingsPage},
        ParseCase{{"-C:0x3A00007"}, smConfigure, 0, SettingsPage}, ParseCase{{"/c:1234"}, smConfigure, 0, Fg},
        ParseCase{{"/c:"}, smConfigure, 0, Fg}, ParseCase{{"/c:abc"}, smConfigure, 0, Fg},
        ParseCase{{"/c:0"}, smConfigure, 0, Fg}, ParseCase{{"/c:60817415", "1234"}, smConfigure, 0, SettingsPage},
        // /p:<n> and /a:<n> take the window after the colon; a bad one is 0, as with /p abc.
        ParseCase{{"/p:1234"}, smPreview, 1234, 0}, ParseCase{{"/P:0x3a00007", "99"}, smPreview, SettingsPage, 0},
        ParseCase{{"/p:"}, smPreview, 0, 0}, ParseCase{{"/a:$1F"}, smChangePassword, 31, 0},
        ParseCase{{"/a:x1"}, smChangePassword, 0, 0},
        // Otherwise the whole switch is compared.
        ParseCase{{"/s:1234"}, smRun, 0, Fg}, ParseCase{{"/cc:1234"}, smRun, 0, Fg}, ParseCase{{"/c;1"}, smRun, 0, Fg},
        ParseCase{{"/pp", "1234"}, smRun, 0, Fg}, ParseCase{{"C"}, smRun, 0, Fg}, ParseCase{{""}, smRun, 0, Fg},
        ParseCase{{"/:C"}, smRun, 0, Fg}, ParseCase{{"/:"}, smRun, 0, Fg},
        ParseCase{{"/\xC3\xA7"}, smRun, 0, Fg},  // non-ASCII letters keep their case
        ParseCase{{"/p", "1234"}, smPreview, 1234, 0}, ParseCase{{"/P", "1234", "extra"}, smPreview, 1234, 0},
        ParseCase{{"/p"}, smRun, 0, Fg}, ParseCase{{"/a", "1234"}, smChangePassword, 1234, 0},
        ParseCase{{"/a"}, smRun, 0, Fg},
        // The window argument, through the run-time's conversion; failures give 0.
        ParseCase{{"/p", "abc"}, smPreview, 0, 0}, ParseCase{{"/p", "0"}, smPreview, 0, 0},
        ParseCase{{"/p", ""}, smPreview, 0, 0}, ParseCase{{"/p", "$1F"}, smPreview, 31, 0},
        ParseCase{{"/p", "$1f"}, smPreview, 31, 0}, ParseCase{{"/p", "+12"}, smPreview, 12, 0},
        ParseCase{{"/p", "-5"}, smPreview, WindowHandle(-5), 0},
        ParseCase{{"/p", "2147483647"}, smPreview, 2147483647u, 0}, ParseCase{{"/p", "12 "}, smPreview, 0, 0},
        // Handles are unsigned 32-bit, and the system writes them in unsigned
        // decimal: past StrToInt's range they still name their window.
        ParseCase{{"/p", "2147483648"}, smPreview, 2147483648u, 0},
        ParseCase{{"/p", "4294967295"}, smPreview, 4294967295u, 0}, ParseCase{{"/p", "4294967296"}, smPreview, 0, 0},
        ParseCase{{"/p", "99999999999999999999"}, smPreview, 0, 0}, ParseCase{{"/p", "+2147483648"}, smPreview, 0, 0},
        ParseCase{{"/p:3221225473"}, smPreview, 3221225473u, 0},
        ParseCase{{"/a", "2147483650"}, smChangePassword, 2147483650u, 0},
        ParseCase{{"/c:2147483664"}, smConfigure, 0, HighPage}, ParseCase{{"/c:4294967296"}, smConfigure, 0, Fg},
        // Window ids as X tools print them.
        ParseCase{{"/a", "0x10"}, smChangePassword, 16, 0}, ParseCase{{"/p", "0x3a00007"}, smPreview, SettingsPage, 0},
        ParseCase{{"/p", "0XFFFFFFFF"}, smPreview, 0xFFFFFFFFu, 0}, ParseCase{{"/p", "0x"}, smPreview, 0, 0},
        ParseCase{{"/p", "0x1g"}, smPreview, 0, 0}, ParseCase{{"/p", "0x-1"}, smPreview, 0, 0},
        ParseCase{{"/p", "0x100000000"}, smPreview, 0, 0}, ParseCase{{"/p", "-0x10"}, smPreview, 0, 0}));

TEST_F(ParseCommandLineTest, AsksTheSystemOnlyAboutWindowsItKeeps) {
  ParseCommandLine({"/p", "1234"}, backend.Os, smRun);
  ParseCommandLine({"/p:1234"}, backend.Os, smRun);
  ParseCommandLine({}, backend.Os, smRun);
  EXPECT_TRUE(backend.Os.Calls.empty());
  // The named window, once, and the foreground only when that is none.
  ParseCommandLine({"/c:60817415"}, backend.Os, smRun);
  EXPECT_EQ(backend.Os.Calls, std::vector<std::string>{"IsWindow(60817415)"});
}

struct NumberCase {
  const char* text;
  std::optional<int32_t> value;
};

class StrToIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(StrToIntTest, ConvertsOrFails) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Numbers, StrToIntTest,
    testing::Values(NumberCase{"0", 0}, NumberCase{"-0", 0}, NumberCase{"007", 7}, NumberCase{"-2147483648", INT32_MIN},
                    NumberCase{"-2147483649", std::nullopt}, NumberCase{"99999999999999999999", std::nullopt},
                    NumberCase{"$7FFFFFFF", INT32_MAX}, NumberCase{"$FFFFFFFF", -1},
                    NumberCase{"$100000000", std::nullopt}, NumberCase{"-$10", -16}, NumberCase{"$", std::nullopt},
                    NumberCase{"$-1", std::nullopt}, NumberCase{"$1G", std::nullopt}, NumberCase{"-", std::nullopt},
                    NumberCase{"+", std::nullopt}, NumberCase{" 1", std::nullopt}, NumberCase{"1e3", std::nullopt}));

struct SplitCase {
  const char* commandLine;
  std::vector<std::string> arguments;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsAsTheSystemDoes) {
  EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SplitCommandLineTest,
                         testing::Values(SplitCase{"", {}}, SplitCase{"korvane.scr", {"korvane.scr"}},
                                         SplitCase{"korvane.scr /p 1234", {"korvane.scr", "/p", "1234"}},
                                         SplitCase{"korvane.scr \t /s  \t", {"korvane.scr", "/s"}},
                                         // A quoted program path keeps its blanks and its backslashes as they stand.
                                         SplitCase{R"("C:\Program Files\Velthorn\korvane.scr" /c:1234)",
                                                   {R"(C:\Program Files\Velthorn\korvane.scr)", "/c:1234"}},
                                         SplitCase{R"("C:\a b\"x)", {R"(C:\a b\)", "x"}},
                                         SplitCase{R"(k "two words" "/p" 12)", {"k", "two words", "/p", "12"}},
                                         SplitCase{R"(k ab"c d"e)", {"k", "abc de"}}, SplitCase{R"(k "")", {"k", ""}},
                                         SplitCase{R"(k "unclosed quote)", {"k", "unclosed quote"}},
                                         // Backslashes count only before a quote.
                                         SplitCase{R"(k a\b c\\d)", {"k", R"(a\b)", R"(c\\d)"}},
                                         SplitCase{R"(k a\"b)", {"k", R"(a"b)"}},
                                         SplitCase{R"(k a\\"b c")", {"k", R"(a\b c)"}},
                                         SplitCase{R"(k a\\\"b)", {"k", R"(a\"b)"}},
                                         SplitCase{R"(k "dir\\" next)", {"k", R"(dir\)", "next"}},
                                         SplitCase{R"(k "say ""hi""")", {"k", R"(say "hi")"}}));

}  // namespace
