/*
 * Checks how command-line arguments and an optional environment value become hack options, and
 * whether the usage text, the manual page and the settings XML agree with the parser and its
 * option table. The parser tests compare result fields, or an exception's exact message, with rows
 * of expected values. The agreement tests load a packaging file, cut it into start tags or section
 * lines with the small readers defined here, split those into words, and look dashed words up in
 * the table or hand them to the parser. Nothing mutable is kept at namespace scope, so no test
 * relies on another having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

#include "platform/headless/Backend.h"
#include "shell/HackOptions.h"

namespace {

using Args = std::vector<std::string>;

// Fills an out parameter because gtest's ASSERT macros need a function that returns void. A failed
// ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
// well, rather than search an empty text.
void ReadPackagingFile(const char* name, std::string& text) {
  std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/packaging/" + name);
  ASSERT_TRUE(file) << "packaging/" << name;
  // Stream buffer iterators skip no white space, so line ends and indentation, which the section
  // and credit checks depend on, arrive intact.
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The words of a text, between any of the separators.
Args Words(std::string_view text, std::string_view separators) {
  // Empty words never appear: a run of separators is skipped as one, and a text of separators
  // alone gives an empty list. With blanks as separators, " -speed  %" gives "-speed" and "%". The
  // words are copies, so they outlive the text.
  Args words;
  for (size_t start = 0; (start = text.find_first_not_of(separators, start)) != std::string_view::npos;) {
    // The last word may have no separator after it. The search then gives npos, which min turns
    // into the text's size, so the next search starts at the end and the loop stops.
    const size_t end = std::min(text.find_first_of(separators, start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

constexpr std::string_view Blanks = " \t\n";

// One command line and what must come of it. A null environment stands for an unset variable,
// which is a different input from an empty string. A window of 0 with inWindow true means no id
// was given, as with -root or -window. An empty speed means the parser chose none, which differs
// from speed 0, and rest holds the arguments left over, in their order.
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

// Rows are numbered, not named, in gtest's output, which is why each check prints the row's name.
class ParseHackOptionsTest : public testing::TestWithParam<HackCase> {};

// Help and Version are expected false in all rows, so a row that asks for either belongs in the
// separate test for them.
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

// Rows that name no speed but do run as a hack expect this constant, so they follow a change of
// the default without being edited.
constexpr int32_t D = HackDefaultSpeed;

// The rows pin down how the inputs combine. A hack mode without -speed gets the default, while
// without a mode the speed stays empty unless given. A non-empty environment value sets the mode
// by itself and overrides the command line: "-window-id 77" with "0x500001" gives 0x500001, and
// "-window" then no longer asks for a window of its own. Ids are decimal unless they begin with 0x
// or 0X, so "017" is 17, not the octal 15.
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
        HackCase{"window id with a leading zero in decimal, as /p takes it",
                 {"-window-id", "017"},
                 nullptr,
                 true,
                 17,
                 false,
                 D,
                 {}},
        HackCase{"window id after 0X", {"-window-id", "0X11"}, nullptr, true, 0x11, false, D, {}},
        HackCase{"the daemon's window with a leading zero", {}, "017", true, 17, false, D, {}},
        HackCase{"a switch beside a hack option is still the switch",
                 {"-x", "-speed", "2"},
                 nullptr,
                 false,
                 0,
                 false,
                 2,
                 {"-x"}},
        HackCase{"a hack's command line keeps the saver's own switches",
                 {"-root", "/s"},
                 nullptr,
                 true,
                 0,
                 false,
                 D,
                 {"/s"}},
        HackCase{"only the whole name",
                 {"-rooted", "-h2", "-windows"},
                 nullptr,
                 false,
                 0,
                 false,
                 std::nullopt,
                 {"-rooted", "-h2", "-windows"}}));

TEST(ParseHackOptions, FindsHelpAndVersionAnywhere) {
  // The help switch stands last in each of these lists, so back() names the spelling that failed.
  // In the version lists below it stands first, hence front() there.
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

// The watcher takes its delay only from digits: anything else is the next argument.
TEST(ParseHackOptions, TakesTheIdleDelayWhereOneIsGiven) {
  // Here seconds of 0 means that no delay was given. It cannot be mistaken for a delay, since an
  // explicit 0 is refused.
  struct Case {
    Args arguments;
    uint32_t seconds;
    Args rest;
  };
  // The last two rows show the two fates of an argument that is no delay: "-speed 1" is still
  // parsed as an option and leaves nothing over, while "5m" begins with a digit but is not all
  // digits, so it stays in the rest.
  for (const Case& c :
       {Case{{"--idle"}, 0, {}}, Case{{"-idle", "2"}, 2, {}}, Case{{"--idle", "86400"}, 86400, {}},
        Case{{"-idle", "/s"}, 0, {"/s"}}, Case{{"-idle", "-speed", "1"}, 0, {}}, Case{{"-idle", "5m"}, 0, {"5m"}}}) {
    const HackOptions options = ParseHackOptions(c.arguments, nullptr);
    const std::string line = testing::PrintToString(c.arguments);
    EXPECT_TRUE(options.Idle) << line;
    EXPECT_EQ(options.IdleSeconds, c.seconds) << line;
    EXPECT_EQ(options.Rest, c.rest) << line;
  }
  // Idle is a flag of its own because IdleSeconds is 0 both for a bare -idle and for none at all.
  EXPECT_FALSE(ParseHackOptions({"/s"}, nullptr).Idle);
}

// The display options keep the full screen's mode and its switches; the last
// of -wayland and -x11 wins.
TEST(ParseHackOptions, TakesTheDisplayOptions) {
  // An empty display means that neither -wayland nor -x11 was given, which leaves the choice to
  // the session.
  struct Case {
    Args arguments;
    bool layer;
    std::optional<DisplaySystem> display;
    Args rest;
  };
  // The row with both options has -x11 first and expects Wayland, so a parser that kept the first
  // would fail. The last row has longer words that merely begin with an option's name: they must
  // pass through untouched.
  for (const Case& c :
       {Case{{}, false, std::nullopt, {}}, Case{{"--layer"}, true, std::nullopt, {}},
        Case{{"-wayland", "/s"}, false, DisplaySystem::Wayland, {"/s"}}, Case{{"--x11"}, false, DisplaySystem::X11, {}},
        Case{{"-x11", "-wayland"}, false, DisplaySystem::Wayland, {}},
        Case{{"-layer", "-speed", "1"}, true, std::nullopt, {}},
        Case{{"-layered", "-waylands"}, false, std::nullopt, {"-layered", "-waylands"}}}) {
    const HackOptions options = ParseHackOptions(c.arguments, nullptr);
    // The first row has no arguments, and front() on an empty vector is undefined behaviour, so
    // that row gets a fixed name.
    const std::string name = c.arguments.empty() ? "nothing" : c.arguments.front();
    EXPECT_EQ(options.Layer, c.layer) << name;
    EXPECT_EQ(options.Display, c.display) << name;
    EXPECT_EQ(options.Rest, c.rest) << name;
    // A display option must not switch on the hack mode, which would also bring in the default
    // speed and the refusal of unknown options.
    EXPECT_FALSE(options.InWindow) << name;
  }
}

// Wayland where only it is there, or beside X where its compositor offers
// layer shell; the compositor is asked only where both are there.
TEST(ChooseDisplaySystem, FollowsTheSessionUnlessInsistedOn) {
  using enum DisplaySystem;
  // layerShell is what the compositor would answer if asked, and asked is whether the question may
  // be put at all.
  struct Case {
    const char* name;
    std::optional<DisplaySystem> insisted;
    bool wayland, x11, layerShell;
    DisplaySystem chosen;
    bool asked;
  };
  for (const Case& c : {
           // Where no question is expected, layerShell is often set against the right choice: "X
           // alone" has it true yet expects X11, and "Wayland insisted on" has it false yet
           // expects Wayland. An implementation that trusted the answer there would choose wrongly
           // as well as ask needlessly.
           Case{"X alone", std::nullopt, false, true, true, X11, false},
           Case{"Wayland alone", std::nullopt, true, false, false, Wayland, false},
           Case{"both, with layer shell (sway, KDE Plasma)", std::nullopt, true, true, true, Wayland, true},
           Case{"both, without layer shell (GNOME)", std::nullopt, true, true, false, X11, true},
           Case{"neither: X11 says there is no display", std::nullopt, false, false, true, X11, false},
           Case{"X11 insisted on", X11, true, true, true, X11, false},
           Case{"Wayland insisted on", Wayland, false, true, false, Wayland, false},
       }) {
    bool asked = false;
    // The question is passed as a callable so that it can be left unasked. The lambda records its
    // call in a local made afresh for each row, so one row's question cannot count for the next.
    const DisplaySystem chosen = ChooseDisplaySystem(c.insisted, c.wayland, c.x11, [&] {
      asked = true;
      return c.layerShell;
    });
    EXPECT_EQ(chosen, c.chosen) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
  }
}

// Every option the parser takes and every mode is in the usage text, so that
// an option added without a word in --help shows here.
TEST(HackUsage, NamesEveryModeAndOption) {
  const std::string usage = HackUsage();
  // Some entries carry the character that follows the name, because a plain substring search would
  // accept a longer name: "-window " is not satisfied by "-window-id", nor "-h," by "-help".
  for (const char* option : {"-root",
                             "-window ",
                             "-window-id ID",
                             "-speed N",
                             "-layer",
                             "-wayland",
                             "-x11",
                             "-idle [SECONDS]",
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
    // These lines include options without a mode, such as "-mono" alone. Unknown options are
    // tolerated there and end up in Rest, so an empty Rest shows that the parser knew the option.
    EXPECT_TRUE(ParseHackOptions(arguments, nullptr).Rest.empty()) << arguments[0];
  }
}

// XScreenSaver leaves --speed out at the default its XML declares: that default
// must be the one a hack runs at.
TEST(HackDefaultSpeed, IsTheDefaultOfTheSettingsFile) {
  std::string xml;
  ASSERT_NO_FATAL_FAILURE(ReadPackagingFile("korvane.xml", xml));
  // The slider's element, up to its end; its default attribute's digits.
  // (No std::regex: GCC's <regex> does not build cleanly under the sanitizers.)
  const size_t id = xml.find("id=\"speed\"");
  ASSERT_NE(id, std::string::npos) << "no speed slider";
  // The id may come after other attributes, so the search goes back from it to the start of its
  // element. The element then runs up to the first '>' after the id.
  const size_t start = xml.rfind("<number", id);
  ASSERT_NE(start, std::string::npos) << "the speed slider is not a number";
  const std::string element = xml.substr(start, xml.find('>', id) - start);
  size_t at = element.find("default=\"");
  // An attribute whose name merely ends in "default" also contains this text, so a match counts
  // only with white space before it. The element begins with "<number", so a match is never at
  // position 0 and at - 1 stays in range.
  while (at != std::string::npos && !std::isspace(static_cast<unsigned char>(element[at - 1])))
    at = element.find("default=\"", at + 1);
  ASSERT_NE(at, std::string::npos) << "no default for the speed slider";
  // 9 is the length of default=" and so leads to the first character of the value. With a match at
  // 20, the value starts at 29 and runs to the next quote.
  const std::string digits = element.substr(at + 9, element.find('"', at + 9) - (at + 9));
  ASSERT_FALSE(digits.empty()) << element;
  // std::stoi stops quietly at the first character it cannot use, so "3.5" would pass as 3.
  // Requiring digits alone rules that out.
  ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << element;
  EXPECT_EQ(std::stoi(digits), HackDefaultSpeed);
}

// A start tag of the settings file: its name and attributes.
struct XmlElement {
  std::string Name;
  // The transparent comparator std::less<> lets Attribute look up a string_view without first
  // building a string.
  std::map<std::string, std::string, std::less<>> Attributes;

  // The attribute's value; empty when there is none.
  std::string Attribute(std::string_view name) const {
    const auto found = Attributes.find(name);
    // A missing attribute and an empty one look the same to callers. That suits the option checks,
    // since both give no words.
    return found == Attributes.end() ? std::string() : found->second;
  }
};

// The start tags of an XML text written as the settings file is: attributes as
// name="value", no comments, no markup in text.
std::vector<XmlElement> XmlElements(const std::string& xml) {
  std::vector<XmlElement> elements;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    // End tags, the XML declaration and <!...> markup are no elements. A '<' as the text's last
    // character is passed over too.
    if (at + 1 == xml.size() || xml[at + 1] == '/' || xml[at + 1] == '?' || xml[at + 1] == '!') continue;
    const std::string tag = xml.substr(at + 1, xml.find('>', at) - (at + 1));
    XmlElement element;
    // The name ends at white space or at the slash of a self-closing tag, so "br/" gives "br". A
    // tag that is only a name has neither, and min then takes it whole.
    size_t i = std::min(tag.find_first_of(" \t\n/"), tag.size());
    element.Name = tag.substr(0, i);
    // For the tag text number id="speed", the name ends at 6 and =" is found at 9. The last blank
    // before that is at 6, so the attribute's name is characters 7 and 8, "id". The value starts
    // at 11, its closing quote is at 16, and between them lies "speed".
    while ((i = tag.find("=\"", i)) != std::string::npos) {
      const size_t name = tag.find_last_of(Blanks, i) + 1;
      const size_t value = i + 2;
      const size_t valueEnd = std::min(tag.find('"', value), tag.size());
      element.Attributes[tag.substr(name, i - name)] = tag.substr(value, valueEnd - value);
      // Going on from the closing quote keeps the value just read out of the next search for a
      // name.
      i = valueEnd;
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

// The attributes by which XScreenSaver's settings pass options to a hack.
constexpr std::array<std::string_view, 3> ArgumentAttributes{"arg", "arg-set", "arg-unset"};

// Every option the daemon may pass is one of the table's, with a value just
// where the table takes one; and its command line runs the hack.
TEST(HackOptionTable, TakesEveryOptionOfTheSettingsFile) {
  std::string xml;
  ASSERT_NO_FATAL_FAILURE(ReadPackagingFile("korvane.xml", xml));
  // Counts the dashed words before they are looked up. Without the final check on it, a file in
  // which the reader finds no option would pass, since the loops would have nothing to test.
  size_t passed = 0;
  for (const XmlElement& element : XmlElements(xml)) {
    for (std::string_view attribute : ArgumentAttributes) {
      const std::string arguments = element.Attribute(attribute);
      const Args words = Words(arguments, Blanks);
      for (size_t i = 0; i < words.size(); ++i) {
        // Words without a dash are values, and they are judged together with the option before
        // them.
        if (!words[i].starts_with('-')) continue;
        ++passed;
        const HackOption* option = FindHackOption(words[i]);
        if (!option) {
          ADD_FAILURE() << element.Name << " passes " << words[i] << ", not an option";
          continue;
        }
        // "-speed %" has a value and "--fps" has none. A dashed word after an option counts as the
        // next option, and the end of the attribute as no value.
        const bool valueGiven = i + 1 < words.size() && !words[i + 1].starts_with('-');
        EXPECT_EQ(valueGiven, !option->Value.empty()) << element.Name << ' ' << arguments;
      }
    }
    if (element.Name == "command") {
      const std::string command = element.Attribute("arg");
      // The environment is null here, so the hack mode can come only from the command attribute
      // itself. A command that lost its mode option would otherwise start the saver in another
      // mode.
      EXPECT_TRUE(ParseHackOptions(Words(command, Blanks), nullptr).InWindow) << command;
    }
  }
  EXPECT_GT(passed, 0u) << "no option found in packaging/korvane.xml";
}

// What every stock hack's file has besides its own settings: the frame-rate
// box, the updater's button and a credit line ending the description.
TEST(SettingsFile, HasWhatTheStockHacksFilesHave) {
  std::string xml;
  ASSERT_NO_FATAL_FAILURE(ReadPackagingFile("korvane.xml", xml));
  const std::vector<XmlElement> elements = XmlElements(xml);
  // Counts the elements of a name, so that the updater's button must be there exactly once: a
  // second one fails as a missing one does.
  const auto named = [&](std::string_view name) {
    return std::count_if(elements.begin(), elements.end(),
                         [&](const XmlElement& element) { return element.Name == name; });
  };
  const auto box = std::find_if(elements.begin(), elements.end(),
                                [](const XmlElement& element) { return element.Attribute("id") == "showfps"; });
  ASSERT_NE(box, elements.end()) << "no frame-rate box";
  EXPECT_EQ(box->Name, "boolean");
  EXPECT_EQ(box->Attribute("_label"), "Show frame rate");
  EXPECT_EQ(box->Attribute("arg-set"), "--fps");
  // The switch is taken from the file and run through the parser, so this fails if either side
  // renames it. "-root" stands for the command line to which the settings add it.
  EXPECT_TRUE(ParseHackOptions({"-root", box->Attribute("arg-set")}, nullptr).ShowFrameRate);
  EXPECT_EQ(named("xscreensaver-updater"), 1);

  const size_t end = xml.find("</_description>");
  ASSERT_NE(end, std::string::npos) << "no description";
  // The description's last line that is not blank.
  const std::string text = xml.substr(0, xml.find_last_not_of(Blanks, end - 1) + 1);
  std::string credit = text.substr(text.rfind('\n') + 1);
  // Only the indentation goes. The end needs no trimming, as the text was already cut there.
  credit.erase(0, credit.find_first_not_of(Blanks));
  ASSERT_TRUE(credit.starts_with("Written by ")) << credit;
  // "Written by NAME; YEAR."
  const size_t year = credit.rfind("; ");
  ASSERT_NE(year, std::string::npos) << credit;
  // After the position of "; " come those 2 characters, 4 digits and the full stop. For "Written
  // by NAME; YEAR." the position is 15 and the size 15 + 2 + 4 + 1 = 22, so anything after the
  // year but the full stop fails.
  EXPECT_EQ(credit.size(), year + 2 + 4 + 1) << credit;
  EXPECT_EQ(credit.substr(year + 2, 4).find_first_not_of("0123456789"), std::string::npos) << credit;
  EXPECT_TRUE(credit.ends_with('.')) << credit;
}

// The slider's option is the speed, and the parser takes exactly its range.
TEST(HackOptionTable, GivesTheSpeedOfTheSettingsSlider) {
  std::string xml;
  ASSERT_NO_FATAL_FAILURE(ReadPackagingFile("korvane.xml", xml));
  const std::vector<XmlElement> elements = XmlElements(xml);
  const auto slider = std::find_if(elements.begin(), elements.end(),
                                   [](const XmlElement& element) { return element.Attribute("id") == "speed"; });
  ASSERT_NE(slider, elements.end()) << "no speed slider";
  const Args words = Words(slider->Attribute("arg"), Blanks);
  ASSERT_EQ(words.size(), 2u) << slider->Attribute("arg");
  // The settings put the slider's value in place of "%", so the option and its value must be two
  // separate words, as the parser is given them below.
  ASSERT_EQ(words[1], "%");
  const HackOption* option = FindHackOption(words[0]);
  ASSERT_NE(option, nullptr) << words[0];
  EXPECT_EQ(option->Sets, HackField::Speed) << words[0];

  const int low = std::stoi(slider->Attribute("low"));
  const int high = std::stoi(slider->Attribute("high"));
  // The bounds come from the file, so widening the slider without the parser fails here, and
  // widening the parser alone fails in the loop after this one.
  for (int speed = low; speed <= high; ++speed) {
    const HackOptions options = ParseHackOptions({words[0], std::to_string(speed)}, nullptr);
    EXPECT_EQ(options.Speed, speed);
    EXPECT_TRUE(options.Rest.empty()) << speed;
  }
  // One step past either end is enough for whole numbers. With a low end of 0 this passes "-1",
  // which has to be refused as a speed although it starts with a dash.
  for (int outside : {low - 1, high + 1}) {
    EXPECT_THROW(ParseHackOptions({words[0], std::to_string(outside)}, nullptr), std::invalid_argument) << outside;
  }
}

// A roff line as plain text: no request, no font changes, no quotes, plain dashes.
std::string RoffText(const std::string& line) {
  std::string text;
  // A line that starts with a request begins at the first space, so ".B" itself is dropped. A
  // request with no arguments has no space and gives an empty text.
  for (size_t i = line.starts_with('.') ? std::min(line.find(' '), line.size()) : 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      if (line[i + 1] == 'f') {
        // Together with the loop's own step this passes three characters: the backslash, the f and
        // the font's letter.
        i += 2;  // \fB, \fI, \fP, \fR
      } else {
        // Any other escape keeps the character after the backslash, so "\-speed" becomes "-speed",
        // the spelling the option table is searched for.
        text += line[++i];
      }
    } else if (line[i] != '"') {
      text += line[i];
    }
  }
  return text;
}

// The lines of a section of the manual page, without its heading.
std::vector<std::string> ManSection(const std::string& page, std::string_view name) {
  std::vector<std::string> lines;
  bool inside = false;
  // Splitting at line ends drops empty lines, so a .TP and its tag are neighbours in the result
  // even with an empty line between them.
  for (const std::string& line : Words(page, "\n")) {
    if (line.starts_with(".SH ")) {
      // Each heading decides anew, so the next section closes this one. The name must match the
      // rest of the line exactly, and a section that is not there gives an empty list.
      inside = std::string_view(line).substr(4) == name;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Besides blanks, these are the marks between alternatives and around optional parts: "[-root |
// -window-id ID]" gives "-root", "-window-id" and "ID".
constexpr std::string_view ManSeparators = " \t,[]|";

// The options section tags each option of the table, with a value where the
// table takes one, and no other option; the synopsis shows none but these.
// The renderer's variable and both its values, in --help and in the manual page.
TEST(HackUsage, NamesTheRendererChoiceAsTheManualPageDoes) {
  std::string page;
  ASSERT_NO_FATAL_FAILURE(ReadPackagingFile("korvane.6", page));
  std::string environment;
  // The line end added to each line keeps the tail of one and the head of the next from joining
  // into a word that the page does not contain.
  for (const std::string& line : ManSection(page, "ENVIRONMENT")) environment += RoffText(line) + '\n';
  for (const char* word : {"KORVANE_RENDERER", "accelerated", "software"}) {
    EXPECT_NE(HackUsage().find(word), std::string::npos) << word << " is not in the usage";
    EXPECT_NE(environment.find(word), std::string::npos) << word << " is not in the manual page's environment";
  }
}

// Works in both directions: a dashed word in a tag must be found in the table, and each flag of
// the table must then have been met in some tag.
TEST(HackOptionTable, IsWhatTheManualPageDocuments) {
  std::string page;
  ASSERT_NO_FATAL_FAILURE(ReadPackagingFile("korvane.6", page));
  const std::vector<std::string> section = ManSection(page, "OPTIONS");
  // Holds the table's own flags, not the page's words. Different spellings of one option thus
  // count once, and the views stay valid after the words of a tag are gone.
  std::set<std::string_view> documented;
  // Starts at 1 because each turn looks at the line before. Only the line right after a .TP is a
  // tag, so options mentioned in running text are not taken for documentation.
  for (size_t tag = 1; tag < section.size(); ++tag) {
    if (section[tag - 1] != ".TP") continue;
    const Args words = Words(RoffText(section[tag]), ManSeparators);
    for (size_t i = 0; i < words.size(); ++i) {
      if (!words[i].starts_with('-')) continue;
      const HackOption* option = FindHackOption(words[i]);
      if (!option) {
        ADD_FAILURE() << "the manual page documents " << words[i] << ", not an option";
        continue;
      }
      documented.insert(option->Flag);
      const bool valueShown = i + 1 < words.size() && !words[i + 1].starts_with('-');
      EXPECT_EQ(valueShown, !option->Value.empty()) << section[tag];
    }
  }
  for (const HackOption& option : HackOptionTable) {
    EXPECT_TRUE(documented.contains(option.Flag)) << option.Flag << " is not in the manual page's options";
  }

  const std::vector<std::string> synopsis = ManSection(page, "SYNOPSIS");
  // Without this, a page that lacks the section would pass, as the loop below would have no lines
  // to check.
  ASSERT_FALSE(synopsis.empty()) << "no synopsis";
  for (const std::string& line : synopsis) {
    for (const std::string& word : Words(RoffText(line), ManSeparators)) {
      if (word.starts_with('-')) {
        EXPECT_NE(FindHackOption(word), nullptr) << "the synopsis shows " << word;
      }
    }
  }
}

// As the stock hacks refuse them: the reason, which the program prints above the usage.
TEST(ParseHackOptions, RefusesMissingValuesAndUnknownOptionsOfAHack) {
  // The reason is compared as a whole, so a change to a message's wording has to be made here too.
  struct Refused {
    Args arguments;
    const char* environment;
    const char* reason;
  };
  // The type is spelled out because bare braces give the loop nothing to deduce a row's type from.
  // The rows show that unknown options are refused only for a hack, yet wherever the mode stands:
  // "--frobnicate" fails though "--window" follows it. A dashed word after -visual is read as its
  // value and refused, not parsed as the next option. 4294967296 is 2^32, one more than 32 bits
  // hold.
  for (const Refused& c : std::initializer_list<Refused>{
           {{"-window-id"}, nullptr, "-window-id needs a value"},
           {{"-speed"}, nullptr, "-speed needs a value"},
           {{"--speed"}, nullptr, "--speed needs a value"},
           {{"-root", "-visual"}, nullptr, "-visual needs a value"},
           {{"-root", "-delay"}, nullptr, "-delay needs a value"},
           {{"-root", "-delay", "abc"}, nullptr, "-delay takes N, not \"abc\""},
           {{"-delay", "-5", "-root"}, nullptr, "-delay takes N, not \"-5\""},
           {{"-delay", "20000us"}, nullptr, "-delay takes N, not \"20000us\""},
           {{"-delay", ""}, nullptr, "-delay takes N, not \"\""},
           {{"-visual", "-root"}, nullptr, "-visual takes V, not \"-root\""},
           {{"-root", "-bogus"}, nullptr, "unknown option -bogus"},
           {{"--frobnicate", "--window"}, nullptr, "unknown option --frobnicate"},
           {{"-window-id", "5", "-s"}, nullptr, "unknown option -s"},
           {{"-count", "3"}, "0x500001", "unknown option -count"},
           {{"-window-id", "0x2A0000Z"}, nullptr, "not a window id: 0x2A0000Z"},
           {{"-window-id", "0x"}, nullptr, "not a window id: 0x"},
           {{"-window-id", "0x0"}, nullptr, "not a window id: 0x0"},
           {{"-window-id", "-5"}, nullptr, "not a window id: -5"},
           {{"-window-id", "4294967296"}, nullptr, "not a window id: 4294967296"},
           {{"-window-id", "019a"}, nullptr, "not a window id: 019a"},
           {{}, "0x5 ", "not a window id: 0x5 "},
           {{"-idle", "0"}, nullptr, "-idle takes 1 to 86400 seconds, not 0"},
           {{"--idle", "86401"}, nullptr, "-idle takes 1 to 86400 seconds, not 86401"},
           {{"-idle", "-root"}, nullptr, "-idle starts the saver, it is no hack's option"},
           {{"-idle"}, "0x500001", "-idle starts the saver, it is no hack's option"},
       }) {
    const std::string line = testing::PrintToString(c.arguments);
    try {
      ParseHackOptions(c.arguments, c.environment);
      // Reached only when nothing was thrown. An exception of another type is not caught here, and
      // gtest then fails the test.
      ADD_FAILURE() << line << " was taken";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), c.reason) << line;
    }
  }
}

// The default is off, and each mixed row puts the deciding switch last. The final row gets its
// hack mode from the environment alone, so the rule holds there too.
TEST(ParseHackOptions, ShowsTheFrameRateAsTheLastOfFpsAndNoFpsSays) {
  EXPECT_FALSE(ParseHackOptions({"-root"}, nullptr).ShowFrameRate);
  EXPECT_TRUE(ParseHackOptions({"-root", "--fps"}, nullptr).ShowFrameRate);
  EXPECT_FALSE(ParseHackOptions({"-fps", "-root", "-no-fps"}, nullptr).ShowFrameRate);
  EXPECT_TRUE(ParseHackOptions({"-no-fps", "-fps"}, "0x500001").ShowFrameRate);
}

// Messages name the window as it was given, not as a number read back.
TEST(ParseHackOptions, KeepsTheWindowAsGiven) {
  // The capital A must survive, though the number would be the same in either case. In the third
  // line the environment's text replaces the command line's, so the text always belongs to the
  // window in use.
  EXPECT_EQ(ParseHackOptions({"-window-id", "0x2A00007"}, nullptr).WindowGiven, "0x2A00007");
  EXPECT_EQ(ParseHackOptions({"-window-id", "017"}, nullptr).WindowGiven, "017");
  EXPECT_EQ(ParseHackOptions({"-window-id", "5"}, "0x500001").WindowGiven, "0x500001");
  EXPECT_EQ(ParseHackOptions({"-root"}, nullptr).WindowGiven, "");
}

// Only the kind of exception is checked here, not its wording. Each row needs an option and a
// value, since the failure message reads both arguments[0] and arguments[1].
TEST(ParseHackOptions, RefusesMalformedValues) {
  for (const Args& arguments : {Args{"-speed", "6"}, Args{"-speed", "-1"}, Args{"-speed", "fast"},
                                Args{"-window-id", "abc"}, Args{"-window-id", "12x"}, Args{"-window-id", "0"}}) {
    EXPECT_THROW(ParseHackOptions(arguments, nullptr), std::invalid_argument) << arguments[0] << ' ' << arguments[1];
  }
  // A valid -root does not make up for a malformed environment value: it is refused, not ignored.
  EXPECT_THROW(ParseHackOptions({"-root"}, "window"), std::invalid_argument);
}

}  // namespace
