// UTF-8, UTF-16 and Windows-1252: what each reader accepts, what it makes of
// broken input, and that every character goes there and back unchanged.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/TextEncoding.h"

namespace {

std::u32string CodePoints(const std::string& utf8) {
  std::u32string codePoints;
  // NextCodePoint moves i forward itself, so the loop has no step of its own. It must advance by
  // at least one byte even on broken input, or this would never end.
  for (size_t i = 0; i < utf8.size();) codePoints += NextCodePoint(utf8, i);
  return codePoints;
}

// ---- UTF-8 ------------------------------------------------------------------

TEST(Utf8Test, ReadsEachSequenceAndTellsWhichAreWellFormed) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string codePoints;
    bool valid;
  };
  // Decoding and validity are checked apart, because an overlong form still yields a number: F4 90
  // 80 80 reads as 0x110000 yet is invalid. In E2 82 A only E2 is consumed at first; 82 is then
  // read as a stray byte, hence two replacement characters. Some literals are split because a hex
  // escape would swallow a following letter such as A.
  const Case cases[] = {
      {"empty", "", U"", true},
      {"one byte each", "Az~\x7F", U"Az~\x7F", true},
      {"two bytes", "caf\xC3\xA9", U"café", true},
      {"three bytes", "\xE2\x82\xAC \xEB\x8A\x90\xEB\xA6\xBC", U"€ 느림", true},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", true},
      {"the last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
      // Malformed: U+FFFD, and the next byte is read afresh.
      {"a continuation byte first",
       "\x80"
       "A",
       U"\uFFFDA", false},
      {"a lead byte without its continuation", "\xC3(", U"\uFFFD(", false},
      {"cut short inside the text",
       "\xE2\x82"
       "A",
       U"\uFFFD\uFFFDA", false},
      {"cut short at the end", "a\xF0\x9F\x98", U"a\uFFFD\uFFFD\uFFFD", false},
      {"no such lead byte", "\xF8\x88\x80\x80\x80\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
      // Right in shape but not well-formed: read as the bits say, yet invalid.
      {"an overlong NUL", "\xC0\x80", std::u32string(1, 0), false},
      {"an overlong slash", "\xE0\x80\xAF", U"/", false},
      {"the longest overlong form in three bytes", "\xE0\x9F\xBF", U"\u07FF", false},
      {"the longest overlong form in four bytes", "\xF0\x8F\xBF\xBF", U"\uFFFF", false},
      {"the shortest forms", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", U"\u0080\u0800\U00010000", true},
      {"a high surrogate", "\xED\xA0\x80", std::u32string(1, 0xD800), false},
      {"a low surrogate", "\xED\xBF\xBF", std::u32string(1, 0xDFFF), false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::u32string(1, 0x110000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodePoints(c.bytes), c.codePoints);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
  }
}

TEST(Utf8Test, ACharacterEndsAfterTheContinuationBytesThatFollowIt) {
  struct Case {
    std::string text;
    size_t start;
    size_t end;
  };
  // The end is found from the continuation bytes present, not from the length that the lead byte
  // promises. So C3 A9 A9 ends at 3 although C3 announces two bytes, and E2 82 X ends at 2
  // although E2 announces three.
  const Case cases[] = {
      {"AB", 0, 1},
      {"\xC3\xA9"
       "B",
       0, 2},
      {"a\xE2\x82\xAC", 1, 4},
      {"\xF0\x9F\x98\x80", 0, 4},
      {"\xC3", 0, 1},
      {"\x80\x80"
       "X",
       0, 2},  // continuation bytes alone go together
      {"\xE2\x82"
       "X",
       0, 2},                  // a sequence cut short ends where it stops
      {"\xC3\xA9\xA9", 0, 3},  // one continuation byte too many stays with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text) + " from " + std::to_string(c.start));
    EXPECT_EQ(CharacterEnd(c.text, c.start), c.end);
  }
}

// Every code point but the surrogates, through UTF-8 and UTF-16 and back.
TEST(Utf8Test, EveryCodePointGoesThroughUtf8AndUtf16AndBack) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are left out because their three-byte form is not valid UTF-8, as the cases above
    // show.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, c);
    const size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // These checks use ASSERT so that the first wrong code point ends the test instead of flooding
    // the log with up to a million failures.
    ASSERT_EQ(utf8.size(), length) << std::hex << uint32_t(c);
    ASSERT_TRUE(IsValidUtf8(utf8)) << std::hex << uint32_t(c);
    size_t i = 0;
    ASSERT_EQ(NextCodePoint(utf8, i), c);
    // The reader must stop exactly after the sequence, or the next character in a longer text
    // would be misread.
    ASSERT_EQ(i, length);
    const std::string utf16 = Utf16FromUtf8(utf8);
    // Code points from 0x10000 up take a surrogate pair, two units of two bytes each.
    ASSERT_EQ(utf16.size(), c < 0x10000 ? 2u : 4u) << std::hex << uint32_t(c);
    ASSERT_EQ(Utf8FromUtf16(utf16), utf8) << std::hex << uint32_t(c);
  }
}

// ---- UTF-16 -----------------------------------------------------------------

TEST(Utf16Test, ReadsUnitsAndPairsAndRefusesHalvesAndLoneSurrogates) {
  struct Case {
    const char* name;
    std::string littleEndian;
    std::optional<std::string> utf8;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII", std::string("A\0z\0", 4), "Az"},
      {"a NUL stays", std::string("\0\0", 2), std::string(1, '\0')},
      {"two- and three-byte UTF-8", std::string("\xE9\0\xAC\x20\xBC\xB9", 6), "é€림"},
      {"a surrogate pair", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
      {"the last pair", std::string("\xFF\xDB\xFF\xDF", 4), "\xF4\x8F\xBF\xBF"},
      {"one byte", "A", std::nullopt},
      {"half a unit at the end", std::string("A\0B", 3), std::nullopt},
      {"a high surrogate at the end", std::string("A\0\x3D\xD8", 4), std::nullopt},
      {"a high surrogate, then no low one",
       std::string("\x3D\xD8"
                   "A\0",
                   4),
       std::nullopt},
      {"two high surrogates", std::string("\x3D\xD8\x3D\xD8", 4), std::nullopt},
      {"a low surrogate first", std::string("\x00\xDC\x41\0", 4), std::nullopt},
      {"a pair the wrong way round", std::string("\x00\xDE\x3D\xD8", 4), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call without a byte order must behave as little-endian, so it is held to the same result
    // as the explicit one.
    EXPECT_EQ(Utf8FromUtf16(c.littleEndian), c.utf8);
    EXPECT_EQ(Utf8FromUtf16(c.littleEndian, ByteOrder::LittleEndian), c.utf8);
    // Refused input has no text to convert back, so the reverse direction is checked for the good
    // cases only.
    if (c.utf8) {
      EXPECT_EQ(Utf16FromUtf8(*c.utf8), c.littleEndian);
    }
    // The same units with their bytes swapped, in the other order.
    std::string bigEndian = c.littleEndian;
    // Swaps whole pairs and leaves an odd last byte where it is, so input with half a unit stays
    // odd and must still be refused. For example, 41 00 becomes 00 41.
    for (size_t k = 0; k + 1 < bigEndian.size(); k += 2) std::swap(bigEndian[k], bigEndian[k + 1]);
    EXPECT_EQ(Utf8FromUtf16(bigEndian, ByteOrder::BigEndian), c.utf8);
  }
  // The same four bytes are valid in both orders: big-endian they are U+0041 U+20AC, little-endian
  // U+4100 U+AC20. Nothing in the bytes tells which is right, so the caller has to name the order.
  EXPECT_EQ(Utf8FromUtf16(std::string("\0A\x20\xAC", 4), ByteOrder::BigEndian), "A€");
  EXPECT_EQ(Utf8FromUtf16(std::string("\0A\x20\xAC", 4), ByteOrder::LittleEndian), "䄀갠");
}

// ---- Windows-1252 -----------------------------------------------------------

// glibc's own table of the code page, which has no character for five bytes.
std::optional<std::string> IconvFrom1252(uint8_t byte) {
  iconv_t convert = iconv_open("UTF-8", "WINDOWS-1252");
  EXPECT_NE(convert, iconv_t(-1));
  char in[1] = {char(byte)};
  char out[8];
  // iconv moves the pointers it is given, so they are kept apart from the buffers. Afterwards
  // outPointer stands just past the last byte written, which makes it the end of the result below.
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const bool converted = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1);
  // Closed before either return, so a byte without a character does not leak the descriptor.
  iconv_close(convert);
  if (!converted) return std::nullopt;
  return std::string(out, outPointer);
}

TEST(Windows1252Test, EveryByteIsTheCodePageCharacterAndWritesBackAsItself) {
  const std::vector<uint8_t> unassigned = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  // The counter is an int because a uint8_t wraps from 255 to 0 and would never end the loop.
  for (int value = 0; value < 256; ++value) {
    const auto byte = uint8_t(value);
    SCOPED_TRACE(value);
    const char32_t c = FromWindows1252(byte);
    std::string utf8;
    AppendUtf8(utf8, c);
    // For the five unassigned bytes iconv refuses while FromWindows1252 returns the byte's own
    // number: 0x81 gives U+0081. Mapping them this way lets every one of the 256 bytes be written
    // back as itself.
    if (std::find(unassigned.begin(), unassigned.end(), byte) != unassigned.end()) {
      EXPECT_EQ(IconvFrom1252(byte), std::nullopt);
      EXPECT_EQ(c, char32_t(byte)) << "the control character of the same number";
    } else {
      EXPECT_EQ(IconvFrom1252(byte), utf8);
    }
    EXPECT_EQ(ToWindows1252(c), byte);
    EXPECT_EQ(Utf8FromWindows1252(std::string(1, char(byte))), utf8);
    EXPECT_EQ(Windows1252FromUtf8(utf8), std::string(1, char(byte)));
  }
  EXPECT_EQ(FromWindows1252(0x80), U'€');
  EXPECT_EQ(FromWindows1252(0x9F), U'Ÿ');
}

TEST(Windows1252Test, WhatTheCodePageLacksIsRefusedOrWrittenAsAQuestionMark) {
  // The C1 controls that 0x80-0x9F stand in for, and what lies beyond Latin-1.
  for (const char32_t c : {char32_t(0x80), char32_t(0x9F), char32_t(0x100), char32_t(0x20AD), U'느', U'\U0001F600'})
    EXPECT_EQ(ToWindows1252(c), std::nullopt) << std::hex << uint32_t(c);

  struct Case {
    std::string utf8;
    bool fits;
    std::string bytes;
  };
  // One question mark stands for a whole character, not for each of its bytes: the three bytes EB
  // 8A 90 between a and b become a single one.
  const Case cases[] = {
      {"", true, ""},
      {"caf\xC3\xA9 \xE2\x82\xAC", true, "caf\xE9 \x80"},
      {"\xC5\xA0\xC3\xBF", true, "\x8A\xFF"},
      {"a\xEB\x8A\x90"
       "b",
       false, "a?b"},
      {"\xF0\x9F\x98\x80!", false, "?!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(FitsWindows1252(c.utf8), c.fits);
    EXPECT_EQ(Windows1252FromUtf8(c.utf8), c.bytes);
    // Text that did not fit has lost characters to question marks, so only fitting text can be
    // expected to come back.
    if (c.fits) {
      EXPECT_EQ(Utf8FromWindows1252(c.bytes), c.utf8);
    }
  }
}

}  // namespace
