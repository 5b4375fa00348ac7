// The glyphs built into every program, as the generator rendered them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Rtl.h"
#include "resources/BuiltInGlyphs.h"

namespace {

int Ink(const GlyphMask& mask) { return int(std::count(mask.Bits.begin(), mask.Bits.end(), 1)); }

bool SameMask(const GlyphMask& a, const GlyphMask& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height && a.Bits == b.Bits;
}

// 24, 12 and 10 points at 96 dpi.
const std::vector<int32_t> kSizes = {13, 16, 32};

TEST(BuiltInGlyphsTest, ThePanelsSizesAreBuiltInAndNoOther) {
  BuiltInGlyphs glyphs;
  EXPECT_EQ(BuiltInGlyphs::PixelSizes(), kSizes);
  EXPECT_EQ(BuiltInGlyphs::FaceName(), "NanumGothic");
  for (const int32_t size : kSizes) {
    EXPECT_GT(glyphs.Ascent(size), size / 2) << size;
    EXPECT_LE(glyphs.Ascent(size), size) << size;
  }
  EXPECT_THROW(glyphs.Ascent(11), Exception);
  EXPECT_THROW(glyphs.Render(U'A', 17), Exception);
}

TEST(BuiltInGlyphsTest, PrintableAsciiIsCoveredWithSoundMasksAtEverySize) {
  BuiltInGlyphs glyphs;
  for (const int32_t size : kSizes) {
    for (char32_t c = 0x20; c < 0x7F; ++c) {
      ASSERT_TRUE(BuiltInGlyphs::Covers(c, size)) << int(c) << " at " << size;
      const GlyphMask mask = glyphs.Render(c, size);
      ASSERT_EQ(mask.Bits.size(), size_t(mask.Width) * size_t(mask.Height)) << int(c);
      EXPECT_TRUE(std::all_of(mask.Bits.begin(), mask.Bits.end(), [](uint8_t b) { return b <= 1; })) << int(c);
      EXPECT_GT(mask.Advance64, 0) << int(c);
      if (c == U' ') {
        EXPECT_EQ(Ink(mask), 0);
        continue;
      }
      EXPECT_GT(Ink(mask), 0) << int(c) << " at " << size;
      // Within the line: no higher than the size above the baseline, no lower than a third below.
      EXPECT_LE(mask.Top, size) << int(c);
      EXPECT_LE(mask.Height - mask.Top, size / 3 + 1) << int(c);
    }
  }
}

// Design advances scale with the size, to a 64th of a pixel per size; hinted
// ones are whole pixels and do not (the digits: 10 px at 16 px, 19 at 32).
TEST(BuiltInGlyphsTest, AdvancesAreTheDesignWidthsWithTheirFractions) {
  BuiltInGlyphs glyphs;
  int fractional = 0;
  for (const char32_t c : std::u32string(U" 0123456789<>=-,.:ABCXYZabcxyz서한속도세팅느리빠게《》")) {
    const int32_t a13 = glyphs.Render(c, 13).Advance64, a16 = glyphs.Render(c, 16).Advance64;
    const int32_t a32 = glyphs.Render(c, 32).Advance64;
    EXPECT_LE(std::abs(a32 - 2 * a16), 2) << int(c);
    EXPECT_LE(std::abs(a13 * 16 - a16 * 13), 15) << int(c);
    fractional += a16 % 64 != 0;
  }
  EXPECT_GT(fractional, 30);
  // The blank the speed line counts on: 18 of them span 80.7 px, not 72.
  EXPECT_NEAR(18 * glyphs.Render(U' ', 16).Advance64 / 64.0, 80.64, 0.3);
}

TEST(BuiltInGlyphsTest, ACharacterOutsideTheSetDrawsTheFacesMissingGlyphBox) {
  BuiltInGlyphs glyphs;
  for (const int32_t size : kSizes) {
    EXPECT_FALSE(BuiltInGlyphs::Covers(U'\u4E00', size));
    EXPECT_FALSE(BuiltInGlyphs::Covers(U'\U0001F600', size));
    const GlyphMask missing = glyphs.Render(U'\u4E00', size);
    EXPECT_TRUE(SameMask(missing, glyphs.Render(U'\U0001F600', size))) << size;
    EXPECT_TRUE(SameMask(missing, glyphs.Render(U'\uFFFD', size))) << size;
    // A box: its outer rows and columns inked throughout.
    ASSERT_GT(missing.Width, 2);
    ASSERT_GT(missing.Height, 2);
    const auto at = [&](int32_t x, int32_t y) { return missing.Bits[size_t(y * missing.Width + x)]; };
    for (int32_t x = 0; x < missing.Width; ++x) EXPECT_TRUE(at(x, 0) && at(x, missing.Height - 1)) << size;
    for (int32_t y = 0; y < missing.Height; ++y) EXPECT_TRUE(at(0, y) && at(missing.Width - 1, y)) << size;
    // Every character in the set has a shape of its own.
    for (const char32_t c : std::u32string(U"A0<현재속도세팅벨손")) {
      ASSERT_TRUE(BuiltInGlyphs::Covers(c, size)) << int(c);
      EXPECT_FALSE(SameMask(missing, glyphs.Render(c, size))) << int(c) << " at " << size;
    }
  }
}

TEST(BuiltInGlyphsTest, DifferentHangulSyllablesHaveDifferentShapes) {
  BuiltInGlyphs glyphs;
  const std::u32string syllables = U"현재속도세팅느리게빠벨손";
  for (const int32_t size : kSizes) {
    for (size_t i = 0; i < syllables.size(); ++i)
      for (size_t j = i + 1; j < syllables.size(); ++j)
        EXPECT_FALSE(SameMask(glyphs.Render(syllables[i], size), glyphs.Render(syllables[j], size)))
            << int(syllables[i]) << " and " << int(syllables[j]) << " at " << size;
  }
}

}  // namespace
