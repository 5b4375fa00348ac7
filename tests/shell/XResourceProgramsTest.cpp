/*
 * Checks how korvane's entry is added to the text of an XScreenSaver resource file, working on
 * strings throughout. AddKorvane takes that text and, optionally, a default list, and answers with
 * an edit that is changed, unchanged, refused with a reason, or waiting for the defaults.
 * DefaultPrograms cuts such a list out of the daemon's own resource file. The edit tests compare
 * the new text byte for byte, then parse the old and the new text again to show that the settings
 * mean the same, and finally run the edit on its own result.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "shell/XResourcePrograms.h"

namespace {

using xresources::AddKorvane;
using xresources::ProgramsEdit;

// A std::string, so that + can join it to the literals below. It is defined first because globals
// in one source file are initialised in order of definition, and later ones are built from it. It
// carries no line end of its own; the expected texts add one.
const std::string Entry(xresources::KorvaneEntry);

// The daemon's resource file as Debian lays it out, shortened.
const std::string AppDefaults =
    "#error Do not run app-defaults files through xrdb!\n"
    "! XScreenSaver's own settings.\n"
    "*mode:\t\t\trandom\n"
    "*programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "-\t\t\t\tattraction --root\t\t\t    \\n\n"
    "XScreenSaver.pointerHysteresis:\t\t10\n";
// Its list as ~/.xscreensaver names it, and with korvane after its last.
const std::string DefaultList =
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "-\t\t\t\tattraction --root\t\t\t    \\n\n";
// In these literals \\n is the two characters that separate entries, while \\\n is a backslash and
// a real newline, which carries the value on to the next line. The last old line therefore changes
// from \\n\n to \\n\\\n before the entry follows.
const std::string DefaultListWithKorvane =
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "-\t\t\t\tattraction --root\t\t\t    \\n\\\n" +
    Entry + "\n";

// The leading star is dropped from the name and the rest is kept as it stands. A longer name such
// as *programsOld must not count as a match.
TEST(XResourceProgramsTest, TheDaemonsOwnListIsTakenFromItsResourceFile) {
  std::string why;
  EXPECT_EQ(xresources::DefaultPrograms(AppDefaults, why), DefaultList) << why;
  EXPECT_EQ(xresources::DefaultPrograms("*mode:\trandom\n*programsOld: maze\n", why), std::nullopt);
  EXPECT_EQ(why, "no *programs");
}

// The third text names programs only in a comment, which is no list. With a default list in hand
// the empty file is changed instead, as the NoFile case shows.
TEST(XResourceProgramsTest, AFileWithoutProgramsWaitsForTheDaemonsList) {
  for (const char* file : {"", "mode:\tone\n", "! programs: maze \\n\n"})
    EXPECT_EQ(AddKorvane(file, std::nullopt).What, ProgramsEdit::NeedsDefaults) << file;
}

// What the daemon reads from a file: every resource's name and value, and the
// entries of the list in force.
struct DaemonReading {
  // Kept in file order with repeats, so comparing two readings also catches a setting that was
  // moved, doubled or lost.
  std::vector<std::pair<std::string, std::string>> Others;
  std::vector<std::string> Programs;
};

DaemonReading ReadAsTheDaemon(const std::string& file) {
  const xresources::Resources resources = xresources::ParseResources(file);
  // A parse failure fails the test but does not stop it, and the reading is still returned.
  EXPECT_EQ(resources.Why, "") << file;
  DaemonReading reading;
  for (const xresources::Resource& resource : resources.List) {
    // Both spellings set the same list, and a later one replaces an earlier one. In
    // KorvaneInAListOverridden only qix is left, so korvane still has to be added.
    if (resource.Name == "programs" || resource.Name == "Programs") {
      // Each entry as the daemon takes it, without the blanks around it.
      reading.Programs.clear();
      for (const std::string& entry : xresources::ProgramEntries(resource.Value)) {
        // Needs an entry with at least one character that is not blank; otherwise first would be
        // npos and substr would throw. For " maze -root " first is 1 and the last such character
        // is at 10, which gives 10 + 1 - 1 = 10 characters.
        const size_t first = entry.find_first_not_of(" \t");
        reading.Programs.push_back(entry.substr(first, entry.find_last_not_of(" \t") + 1 - first));
      }
    } else {
      reading.Others.emplace_back(resource.Name, resource.Value);
    }
  }
  return reading;
}

struct EditCase {
  const char* name;
  std::string file;
  std::string after;  // the file itself: it lists korvane already
  // True where a carriage return stood between a continuing backslash and its newline and was
  // removed. Line ends outside the list stay CRLF.
  bool lineEndsMadeLf = false;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class XResourceProgramsEditTest : public testing::TestWithParam<EditCase> {};

// Every file's programs gain korvane's entry after their last, or keep a
// korvane they list: the daemon then reads the same settings as before, the
// same programs and korvane last, and a second run changes nothing.
TEST_P(XResourceProgramsEditTest, KorvaneIsListedOnceAndNothingElseChanges) {
  const EditCase& c = GetParam();
  // Every case passes the default list, though it is used only where the file has no list of its
  // own.
  const ProgramsEdit edit = AddKorvane(c.file, DefaultList);
  ASSERT_EQ(edit.Why, "");
  const bool changes = c.after != c.file;
  ASSERT_EQ(edit.What, changes ? ProgramsEdit::Changed : ProgramsEdit::Unchanged);
  // An unchanged edit is judged by What alone; its Text is not looked at.
  if (!changes) return;
  EXPECT_EQ(edit.Text, c.after);
  EXPECT_EQ(edit.LineEndsMadeLf, c.lineEndsMadeLf);

  DaemonReading before = ReadAsTheDaemon(c.file);
  // The file had no list, so the old reading is empty here. The three default programs stand in
  // for it, and korvane is then expected as the fourth.
  if (edit.FromDefaults) before.Programs = ReadAsTheDaemon(DefaultList).Programs;
  const DaemonReading after = ReadAsTheDaemon(edit.Text);
  EXPECT_EQ(after.Others, before.Others);
  // Changed does not imply Added: CrLfWithKorvane already lists korvane, and only its line ends
  // are altered. The text pushed is the entry without the blanks around it, as the reading trims
  // it.
  if (edit.Added) before.Programs.push_back("korvane --root");
  EXPECT_EQ(after.Programs, before.Programs);

  const ProgramsEdit again = AddKorvane(edit.Text, DefaultList);
  EXPECT_EQ(again.What, ProgramsEdit::Unchanged) << again.Text;
}

// Every line ends in CRLF, so on the continued ones the backslash is followed by a carriage return
// and not directly by the newline.
const std::string CrLfList =
    "timeout:\t0:10:00\r\n"
    "programs:\t\\\r\n"
    "\t\tmaze -root \\n\\\r\n"
    "\t\tqix -root \\n\r\n"
    "mode:\tone\r\n";

// The expected texts follow one pattern. A last entry without a separator first gets \\n, then a
// backslash and newline carry the list on to korvane's line, and the old line end moves behind it.
// An empty list gets no separator, since no entry precedes korvane. A file whose last line ends in
// a continuing backslash gets an extra newline, so that the appended list does not become part of
// that value.
INSTANTIATE_TEST_SUITE_P(
    Files, XResourceProgramsEditTest,
    testing::Values(
        EditCase{"NoFile", "", DefaultListWithKorvane},
        EditCase{"NoPrograms", "mode:\t\trandom\n", "mode:\t\trandom\n" + DefaultListWithKorvane},
        // The list on a line of its own, not glued to the timeout.
        EditCase{"LastLineWithoutNewline", "mode:\t\trandom\ntimeout:\t0:10:00",
                 "mode:\t\trandom\ntimeout:\t0:10:00\n" + DefaultListWithKorvane},
        EditCase{"LastLineGoesOnToTheEnd", "mode:\trandom\ntimeout:\t0:10:00\\\n",
                 "mode:\trandom\ntimeout:\t0:10:00\\\n\n" + DefaultListWithKorvane},
        EditCase{"LastLineWithoutCrLf", "mode:\tone\r\ntimeout:\t0:10:00",
                 "mode:\tone\r\ntimeout:\t0:10:00\r\n" + DefaultListWithKorvane},
        // Without the \n the entry would be maze's arguments.
        EditCase{"LastEntryWithoutSeparator", "programs:\t\\\n\t\t\t\tmaze -root\n\nmode:\t\tone\n",
                 "programs:\t\\\n\t\t\t\tmaze -root \\n\\\n" + Entry + "\n\nmode:\t\tone\n"},
        EditCase{"ListOnOneLine", "programs: maze -root \\n qix -root\n",
                 "programs: maze -root \\n qix -root \\n\\\n" + Entry + "\n"},
        EditCase{"ListEndsTheFileWithoutNewline", "timeout:\t0:10:00\nprograms:\t\\\n\t\tmaze -root \\n  ",
                 "timeout:\t0:10:00\nprograms:\t\\\n\t\tmaze -root \\n  \\\n" + Entry + "\n"},
        EditCase{"ListGoesOnToTheEndOfTheFile", "programs: maze -root \\n\\\n",
                 "programs: maze -root \\n\\\n" + Entry + "\n"},
        EditCase{"ListEndsTheFileWithCr", "programs: maze -root\r", "programs: maze -root \\n\\\n" + Entry + "\n"},
        EditCase{"EmptyList", "programs:\nmode: one\n", "programs:\\\n" + Entry + "\nmode: one\n"},
        EditCase{"CrLf", CrLfList,
                 "timeout:\t0:10:00\r\n"
                 "programs:\t\\\n"
                 "\t\tmaze -root \\n\\\n"
                 "\t\tqix -root \\n\\\n" +
                     Entry + "\r\nmode:\tone\r\n",
                 true},
        EditCase{"CrLfWithKorvane", "programs:\t\\\r\n\t\tkorvane --root \\n\\\r\n\t\tqix -root \\n\r\n",
                 "programs:\t\\\n\t\tkorvane --root \\n\\\n\t\tqix -root \\n\r\n", true},
        EditCase{"CommentsNamingKorvane",
                 "# programs: korvane --root \\n\n! korvane --root\nprograms: maze -root \\n\n  ; korvane\n",
                 "# programs: korvane --root \\n\n! korvane --root\nprograms: maze -root \\n\\\n" + Entry +
                     "\n  ; korvane\n"},
        // A line that goes on is no comment, whatever it begins with.
        EditCase{"CommentMarkInsideTheList", "programs: \\\n  maze -root \\n\\\n! korvane --root \\n\n",
                 "programs: \\\n  maze -root \\n\\\n! korvane --root \\n\\\n" + Entry + "\n"},
        // The last list is the one in force.
        EditCase{"KorvaneInAListOverridden", "programs: korvane --root \\n\nmode: one\nPrograms: qix -root \\n\n",
                 "programs: korvane --root \\n\nmode: one\nPrograms: qix -root \\n\\\n" + Entry + "\n"},
        EditCase{
            "NamesLikeKorvane",
            "programs: \\\n  xkorvane --root \\n\\\n  korvane-old \\n\\\n  \"korvane\" maze \\n\\\n  sh -c korvane "
            "\\n\n",
            "programs: \\\n  xkorvane --root \\n\\\n  korvane-old \\n\\\n  \"korvane\" maze \\n\\\n  sh -c korvane "
            "\\n\\\n" +
                Entry + "\n"},
        // Listed already: the file stays as it is.
        EditCase{"KorvaneLast", "programs: \\\n  maze -root \\n\\\n  korvane --root \\n\n",
                 "programs: \\\n  maze -root \\n\\\n  korvane --root \\n\n"},
        EditCase{"KorvaneNotLast", "programs: \\\n  korvane --root \\n\\\n  maze -root \\n\n",
                 "programs: \\\n  korvane --root \\n\\\n  maze -root \\n\n"},
        EditCase{"KorvaneDisabledInAVisualNamedWithItsFolder",
                 "programs: -  GL: \"Korvane\" /usr/libexec/xscreensaver/korvane --root \\n\n",
                 "programs: -  GL: \"Korvane\" /usr/libexec/xscreensaver/korvane --root \\n\n"},
        EditCase{"KorvaneLastWithoutSeparator", "programs: maze \\n korvane -root", "programs: maze \\n korvane -root"},
        EditCase{"KorvaneSpeltWithAnEscape", "programs: maze \\n korv\\ane --root\n",
                 "programs: maze \\n korv\\ane --root\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// Far longer than a command line may be (128 KiB): korvane in the middle is
// found, and after the last entry added.
TEST(XResourceProgramsTest, AListOfAnyLength) {
  std::string list = "programs:\t\\\n";
  for (int i = 0; i < 6000; ++i) {
    list += "\t\t\t\thack" + std::to_string(i) + " --root\t\t\t\t    \\n\\\n";
    // Lands right after hack3000, far from both ends of the list.
    if (i == 3000) list += "\t\t\t\tkorvane --root\t\t\t\t    \\n\\\n";
  }
  list += "\t\t\t\tmaze --root\t\t\t\t    \\n\n";
  const std::string file = list + "mode:\trandom\n";
  // Guards the premise of the test: about 6000 lines of some 31 bytes make roughly 185,000, above
  // the limit of 131,072.
  ASSERT_GT(file.size(), size_t(128) << 10);
  // No defaults are passed, which is enough because the file has its own list.
  EXPECT_EQ(AddKorvane(file, std::nullopt).What, ProgramsEdit::Unchanged);

  std::string without = file;
  // Must equal the line added in the loop byte for byte, or find returns npos and erase throws.
  const std::string korvane = "\t\t\t\tkorvane --root\t\t\t\t    \\n\\\n";
  without.erase(without.find(korvane), korvane.size());
  const ProgramsEdit edit = AddKorvane(without, std::nullopt);
  ASSERT_EQ(edit.What, ProgramsEdit::Changed);
  // Four blanks, the backslash and the n make 6, so end lies just before the newline that closes
  // the list. Earlier entries do not match, because a backslash follows their separator.
  const size_t end = without.find("    \\n\nmode:") + 6;
  EXPECT_EQ(edit.Text, without.substr(0, end) + "\\\n" + Entry + "\nmode:\trandom\n");
}

struct RefusedCase {
  const char* name;
  std::string file;
  std::string why;
};

// An array and not a pointer, so that its size counts the bytes beyond the NUL. The escape ends at
// the zero because the a after it is no octal digit.
constexpr char WithNul[] = "mode: one\nlock: F\0alse\nprograms: maze\n";

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class XResourceProgramsRefusedTest : public testing::TestWithParam<RefusedCase> {};

// What the daemon would not read as the file means is left alone, with the line.
TEST_P(XResourceProgramsRefusedTest, IsNotChanged) {
  const ProgramsEdit edit = AddKorvane(GetParam().file, DefaultList);
  EXPECT_EQ(edit.What, ProgramsEdit::Refused);
  EXPECT_EQ(edit.Why, GetParam().why);
  // A refusal hands back no text, so there is no half-made edit to write out.
  EXPECT_EQ(edit.Text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, XResourceProgramsRefusedTest,
    testing::Values(RefusedCase{"NoResource", "mode: one\nprograms: maze \\n\\\n\\\n\nqix -root \\n\n",
                                "line 5 is neither a comment nor \"name: value\""},
                    RefusedCase{"NulByte", std::string(WithNul, sizeof WithNul - 1), "line 2 holds a NUL byte"},
                    RefusedCase{"BackslashAtTheEnd", "mode: one\nprograms: maze \\n\\",
                                "line 2 ends in a backslash, but no line follows to go on with"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
