/*
 * Checks the glyph masks that FreeTypeGlyphs renders from real installed fonts, by properties such
 * as size, ink and placement instead of stored pictures. The fixture's tests share one source
 * built without a path, which finds its own face; the other tests build theirs from a given file
 * or under a temporary fontconfig setup. A missing glyph is recognised by rendering a private-use
 * character and comparing whole masks. Tests that need a face without Hangul are skipped where
 * none is found.
 */
#include "platform/linux/FreeTypeGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Rtl.h"

namespace {

// Both code points lie in private-use ranges, far apart, so a face that happens to draw one of
// them is noticed when the two masks are compared.
constexpr char32_t kPrivateUse = 0xE000;
constexpr char32_t kLastPlane = 0x10FFFD;

// Placement and advance count as well as the pixels, so the same picture at another offset is a
// different mask.
bool SameMask(const GlyphMask& a, const GlyphMask& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height &&
         a.Advance == b.Advance && a.Bits == b.Bits;
}

// The sum equals the number of set pixels only while every element is 0 or 1, which
// MasksHoldOnlyZerosAndOnes checks.
int Ink(const GlyphMask& mask) { return std::accumulate(mask.Bits.begin(), mask.Bits.end(), 0); }

// Rows lie one after another without padding, one element per pixel. There is no bounds check: y
// must be below Height.
int RowInk(const GlyphMask& mask, int y) {
  int ink = 0;
  for (int x = 0; x < mask.Width; ++x) ink += mask.Bits[size_t(y * mask.Width + x)];
  return ink;
}

// Steps by Width through the same layout: with Width 5, column 0 reads elements 0, 5, 10 and so
// on.
int ColumnInk(const GlyphMask& mask, int x) {
  int ink = 0;
  for (int y = 0; y < mask.Height; ++y) ink += mask.Bits[size_t(y * mask.Width + x)];
  return ink;
}

std::string Name(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

// The installed file of a face that lacks Hangul, to see what a missing glyph looks like.
std::optional<std::string> LatinOnlyFontFile() {
  // Declared before the patterns so that it is destroyed after them.
  std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                               &FcConfigDestroy);
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans")), &FcPatternDestroy);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
      FcFontMatch(config.get(), pattern.get(), &result), &FcPatternDestroy);
  // Both pointers will refer to data owned by match, so the path is copied into a string before
  // match is destroyed.
  FcCharSet* coverage = nullptr;
  FcChar8* file = nullptr;
  // Fontconfig answers with its nearest face even when the named one is absent, so the result is
  // judged by its coverage, not its name. U+AC00 is the first Hangul syllable. The order matters:
  // coverage is only used once it has been fetched.
  if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &coverage) != FcResultMatch ||
      FcCharSetHasChar(coverage, 0xAC00) ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(file));
}

class FreeTypeGlyphsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    glyphs_ = new FreeTypeGlyphs();
    RecordProperty("face", glyphs_->FamilyName() + " " + glyphs_->FontPath());
  }
  static void TearDownTestSuite() {
    delete glyphs_;
    glyphs_ = nullptr;
  }
  // Set only between suite set-up and tear-down. Tests pass the size with each call, so none
  // depends on the size another one used.
  static FreeTypeGlyphs* glyphs_;
};

FreeTypeGlyphs* FreeTypeGlyphsTest::glyphs_ = nullptr;

const std::vector<char32_t> kHangul = {U'가', U'나', U'한', U'글', U'코', U'르', U'바', U'네', U'뷁'};

TEST_F(FreeTypeGlyphsTest, HangulSyllablesAreRealGlyphsNotTheMissingOne) {
  for (int32_t size : {13, 16, 32}) {
    const GlyphMask missing = glyphs_->Render(kLastPlane, size);
    // Stops the test on a difference, because without one agreed missing glyph the comparisons
    // below would prove nothing.
    ASSERT_TRUE(SameMask(missing, glyphs_->Render(kPrivateUse, size)))
        << "both unassigned characters should give the face's one missing glyph";
    for (char32_t c : kHangul) {
      const GlyphMask mask = glyphs_->Render(c, size);
      EXPECT_GT(Ink(mask), 0) << Name(c) << " at " << size;
      // Ink alone is not enough, since a missing glyph is usually drawn as a box and has ink too.
      EXPECT_FALSE(SameMask(mask, missing)) << Name(c) << " at " << size;
    }
  }
}

TEST_F(FreeTypeGlyphsTest, DifferentHangulSyllablesHaveDifferentShapes) {
  std::vector<GlyphMask> masks;
  for (char32_t c : kHangul) masks.push_back(glyphs_->Render(c, 16));
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = i + 1; j < masks.size(); ++j)
      EXPECT_NE(masks[i].Bits, masks[j].Bits) << Name(kHangul[i]) << " vs " << Name(kHangul[j]);
}

// The comparison above must be able to fail: a face without Hangul shows its missing glyph.
TEST(FreeTypeGlyphsFile, AFaceWithoutHangulRendersItAsTheMissingGlyph) {
  const std::optional<std::string> latin = LatinOnlyFontFile();
  if (!latin) GTEST_SKIP() << "no Latin-only face installed";
  FreeTypeGlyphs glyphs(*latin);
  const GlyphMask missing = glyphs.Render(kLastPlane, 16);
  EXPECT_GT(Ink(missing), 0);
  EXPECT_TRUE(SameMask(glyphs.Render(U'한', 16), missing));
  // Without this check, a source that drew the missing glyph for every character would pass.
  EXPECT_FALSE(SameMask(glyphs.Render(U'A', 16), missing));
}

TEST_F(FreeTypeGlyphsTest, DigitsAt16PixelsHavePlausibleSizes) {
  const int32_t ascent = glyphs_->Ascent(16);
  for (char32_t c = U'0'; c <= U'9'; ++c) {
    const GlyphMask mask = glyphs_->Render(c, 16);
    EXPECT_GE(mask.Height, 11) << Name(c);
    EXPECT_LE(mask.Height, 13) << Name(c);
    EXPECT_GT(mask.Width, 0) << Name(c);
    EXPECT_GT(mask.Advance, 0) << Name(c);
    // Allows one pixel of overhang: with an advance of 9 and Left 1, the width may be 9 but not
    // 10.
    EXPECT_LE(mask.Left + mask.Width, mask.Advance + 1) << Name(c);
    // Digits stand on the baseline and fit under the line's ascent.
    EXPECT_NEAR(mask.Top - mask.Height, 0, 1) << Name(c);
    EXPECT_LE(mask.Top, ascent) << Name(c);
  }
}

TEST_F(FreeTypeGlyphsTest, MasksHoldOnlyZerosAndOnes) {
  for (int32_t size : {13, 16, 32})
    for (char32_t c : {U'0', U'W', U'g', U'@', U'한', U'뷁', kLastPlane}) {
      const GlyphMask mask = glyphs_->Render(c, size);
      // An assertion, because the ink checks below compare against Width * Height.
      ASSERT_EQ(mask.Bits.size(), size_t(mask.Width) * size_t(mask.Height)) << Name(c);
      EXPECT_TRUE(std::all_of(mask.Bits.begin(), mask.Bits.end(), [](uint8_t b) { return b <= 1; }))
          << Name(c) << " at " << size;
      EXPECT_GT(Ink(mask), 0) << Name(c) << " at " << size;
      // At least one pixel must stay clear, so a mask filled solid fails.
      EXPECT_LT(Ink(mask), mask.Width * mask.Height) << Name(c) << " at " << size;
    }
}

// Catches rows stored upside down, bits read in the wrong order and a wrong sign of Top.
TEST_F(FreeTypeGlyphsTest, MasksAreUprightAndPlacedAgainstTheBaseline) {
  const GlyphMask t = glyphs_->Render(U'T', 32);
  // One pixel of the bar may be missing, so a width of 20 needs at least 19 set.
  EXPECT_GE(RowInk(t, 0), t.Width - 1) << "T's bar runs across the top";
  EXPECT_LT(RowInk(t, t.Height - 1), t.Width / 2) << "T's foot is only its stem";

  const GlyphMask l = glyphs_->Render(U'L', 32);
  EXPECT_GE(RowInk(l, l.Height - 1), l.Width - 1) << "L's foot runs across the bottom";
  EXPECT_LT(RowInk(l, 0), l.Width / 2) << "L's top is only its stem";
  // T is symmetric and would look right when mirrored; L shows whether left and right are swapped.
  EXPECT_GE(ColumnInk(l, 0), l.Height - 1) << "L's stem is on the left";
  EXPECT_LT(ColumnInk(l, l.Width - 1), l.Height / 2) << "L's right edge is only its foot";

  const GlyphMask g = glyphs_->Render(U'g', 32);
  // Top is the height of the upper edge above the baseline, so Top - Height is the lower edge: 17
  // - 24 = -7 lies below it.
  EXPECT_LT(g.Top, g.Height) << "g reaches below the baseline";
  const GlyphMask dash = glyphs_->Render(U'-', 32);
  EXPECT_GT(dash.Top - dash.Height, 0) << "a dash floats above the baseline";
}

TEST_F(FreeTypeGlyphsTest, LargerSizesGiveLargerGlyphs) {
  for (char32_t c : {U'H', U'8', U'한'}) {
    const GlyphMask small = glyphs_->Render(c, 13);
    const GlyphMask medium = glyphs_->Render(c, 16);
    const GlyphMask large = glyphs_->Render(c, 32);
    EXPECT_LT(small.Height, medium.Height) << Name(c);
    EXPECT_LT(medium.Height, large.Height) << Name(c);
    // Equality is allowed here because advances are whole pixels, and 13 and 16 can round to the
    // same one.
    EXPECT_LE(small.Advance, medium.Advance) << Name(c);
    EXPECT_LT(medium.Advance, large.Advance) << Name(c);
    // Doubling the size roughly doubles the glyph; hinting moves it by a pixel or two.
    EXPECT_NEAR(large.Height, 2 * medium.Height, 3) << Name(c);
    EXPECT_NEAR(large.Advance, 2 * medium.Advance, 3) << Name(c);
  }
  EXPECT_LT(glyphs_->Ascent(13), glyphs_->Ascent(16));
  EXPECT_LT(glyphs_->Ascent(16), glyphs_->Ascent(32));
}

// Alternating sizes must not keep the metrics of the size that came before.
TEST_F(FreeTypeGlyphsTest, SwitchingSizesBackGivesTheSameGlyph) {
  const GlyphMask first = glyphs_->Render(U'한', 16);
  const int32_t ascent = glyphs_->Ascent(16);
  // The mask is dropped; the call is there only to make the source change size.
  glyphs_->Render(U'한', 32);
  EXPECT_TRUE(SameMask(glyphs_->Render(U'한', 16), first));
  glyphs_->Render(U'한', 13);
  EXPECT_EQ(glyphs_->Ascent(16), ascent);
}

TEST_F(FreeTypeGlyphsTest, SpaceHasAnAdvanceButNoInk) {
  const GlyphMask space = glyphs_->Render(U' ', 16);
  EXPECT_GT(space.Advance, 0);
  EXPECT_EQ(Ink(space), 0);
  EXPECT_EQ(space.Bits.size(), size_t(space.Width) * size_t(space.Height));
}

TEST_F(FreeTypeGlyphsTest, AnExplicitFileGivesTheSameGlyphsAsTheLookup) {
  FreeTypeGlyphs fromFile(glyphs_->FontPath());
  EXPECT_EQ(fromFile.FamilyName(), glyphs_->FamilyName());
  EXPECT_TRUE(SameMask(fromFile.Render(U'글', 16), glyphs_->Render(U'글', 16)));
  EXPECT_EQ(fromFile.Ascent(16), glyphs_->Ascent(16));
}

TEST_F(FreeTypeGlyphsTest, ASizeBelowOnePixelIsRefused) {
  for (int32_t size : {0, -16}) {
    EXPECT_THROW(glyphs_->Render(U'A', size), Exception) << size;
    EXPECT_THROW(glyphs_->Ascent(size), Exception) << size;
  }
  // The source is shared, so a refused size that broke it would also fail later tests.
  EXPECT_GT(Ink(glyphs_->Render(U'A', 16)), 0) << "a refused size leaves the source usable";
}

TEST(FreeTypeGlyphsFile, AMissingFileIsReported) {
  try {
    FreeTypeGlyphs glyphs("/nonexistent/font.ttf");
    // FAIL records the failure and returns, so the handler below only sees what the constructor
    // threw.
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/font.ttf"), std::string::npos)
        << error.what();
  }
}

// Runs the lookup under a fontconfig setup of its own and returns the error it raised.
std::string LookupErrorWithFontDirs(const std::vector<std::string>& fontDirs) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("korvane-glyphs-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto conf = dir / "fonts.conf";
  {
    std::ofstream out(conf);
    // The cache goes into the temporary folder too, so the lookup leaves the user's own cache
    // alone and the clean-up removes it.
    out << "<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>" << dir.string() << "</cachedir>\n";
    for (const std::string& fontDir : fontDirs) out << "<dir>" << fontDir << "</dir>\n";
    out << "</fontconfig>\n";
  }
  const char* previous = std::getenv("FONTCONFIG_FILE");
  // Copied because setenv may invalidate the pointer from getenv; nullopt keeps an unset variable
  // apart from an empty one.
  const std::optional<std::string> saved =
      previous ? std::optional<std::string>(previous) : std::nullopt;
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);

  // Stays empty when the lookup succeeds, which then fails the comparison with the hint.
  std::string message;
  try {
    FreeTypeGlyphs glyphs;
  } catch (const Exception& error) {
    message = error.what();
  }

  if (saved)
    setenv("FONTCONFIG_FILE", saved->c_str(), 1);
  else
    unsetenv("FONTCONFIG_FILE");
  std::filesystem::remove_all(dir);
  return message;
}

// Compared in full, so a change to the message's wording must be made here as well.
const std::string kInstallHint = "No font with Hangul found: install fonts-nanum";

TEST(FreeTypeGlyphsLookup, NoFontsAtAllGiveTheInstallHint) {
  EXPECT_EQ(LookupErrorWithFontDirs({}), kInstallHint);
}

// Fontconfig still offers its nearest face; one without Hangul must not be taken.
TEST(FreeTypeGlyphsLookup, OnlyFacesWithoutHangulGiveTheInstallHint) {
  const std::optional<std::string> latin = LatinOnlyFontFile();
  if (!latin) GTEST_SKIP() << "no Latin-only face installed";
  // Fontconfig scans the whole folder and its subfolders, so the hint is expected only if no
  // Hangul face is installed there.
  EXPECT_EQ(LookupErrorWithFontDirs({std::filesystem::path(*latin).parent_path().string()}),
            kInstallHint);
}

}  // namespace
