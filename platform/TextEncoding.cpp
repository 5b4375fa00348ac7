/*
 * Converts text between UTF-8, UTF-16 and Windows-1252 one code point at a time. Decoding UTF-8
 * rests on one shape check, which NextCodePoint turns into a forgiving reader and IsValidUtf8 into
 * a strict test. The conversions out of UTF-8 use the forgiving reader, so malformed input reaches
 * them as U+FFFD instead of stopping them, while Utf8FromUtf16 refuses bad input outright.
 */
#include "platform/TextEncoding.h"

#include <iterator>

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

struct Sequence {
  char32_t codePoint = 0;
  size_t length = 0;
};

// The sequence at utf8[i] when its shape is right: a lead byte, and as many
// continuation bytes as it announces.
std::optional<Sequence> SequenceAt(std::string_view utf8, size_t i) {
  const auto lead = uint8_t(utf8[i]);
  // The lead byte's high bits give the length; 0 stands for a byte that cannot start a sequence,
  // such as a stray continuation byte.
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > utf8.size()) return std::nullopt;
  // The shift leaves just the lead byte's payload bits. For E2 82 AC the length is 3 and the mask
  // 0x0F, so the value goes 0x2, 0x82, 0x20AC.
  char32_t codePoint = length == 1 ? lead : char32_t(lead & (0x7F >> length));
  for (size_t k = 1; k < length; ++k) {
    const auto next = uint8_t(utf8[i + k]);
    if (!IsContinuation(next)) return std::nullopt;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  return Sequence{codePoint, length};
}

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Windows-1252 from 0x80 to 0x9F.
constexpr char16_t High1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t NextCodePoint(std::string_view utf8, size_t& i) {
  const std::optional<Sequence> sequence = SequenceAt(utf8, i);
  if (!sequence) {
    // Moving on even after a bad byte is what lets the callers' loops end; the next call tries
    // again from the following byte.
    ++i;
    return 0xFFFD;
  }
  i += sequence->length;
  return sequence->codePoint;
}

size_t CharacterEnd(std::string_view utf8, size_t i) {
  ++i;
  while (i < utf8.size() && IsContinuation(uint8_t(utf8[i]))) ++i;
  return i;
}

bool IsValidUtf8(std::string_view utf8) {
  // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80 spells 0
  // in two bytes, which is below 0x80, so it is refused as overlong.
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<Sequence> sequence = SequenceAt(utf8, i);
    if (!sequence) return false;
    const char32_t codePoint = sequence->codePoint;
    if (codePoint < Smallest[sequence->length] || codePoint > 0x10FFFF || IsSurrogate(codePoint)) return false;
    i += sequence->length;
  }
  return true;
}

void AppendUtf8(std::string& utf8, char32_t codePoint) {
  if (codePoint < 0x80) {
    utf8 += char(codePoint);
  } else if (codePoint < 0x800) {
    utf8 += char(0xC0 | codePoint >> 6);
    utf8 += char(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    utf8 += char(0xE0 | codePoint >> 12);
    utf8 += char(0x80 | (codePoint >> 6 & 0x3F));
    utf8 += char(0x80 | (codePoint & 0x3F));
  } else {
    utf8 += char(0xF0 | codePoint >> 18);
    utf8 += char(0x80 | (codePoint >> 12 & 0x3F));
    utf8 += char(0x80 | (codePoint >> 6 & 0x3F));
    utf8 += char(0x80 | (codePoint & 0x3F));
  }
}

std::optional<std::string> Utf8FromUtf16(std::string_view bytes, ByteOrder order) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const size_t units = bytes.size() / 2;
  // Offset of the low byte within a unit; the high byte is at 1 - low, so one expression reads
  // both byte orders.
  const size_t low = order == ByteOrder::LittleEndian ? 0 : 1;
  auto unitAt = [&](size_t k) {
    return char32_t(uint8_t(bytes[2 * k + low])) | char32_t(uint8_t(bytes[2 * k + 1 - low])) << 8;
  };
  std::string utf8;
  utf8.reserve(units);
  for (size_t k = 0; k < units; ++k) {
    char32_t codePoint = unitAt(k);
    // A trail surrogate is met here only without a lead before it, since a proper pair consumes
    // its trail below.
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return std::nullopt;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      if (k + 1 >= units) return std::nullopt;
      const char32_t trail = unitAt(++k);
      if (trail < 0xDC00 || trail > 0xDFFF) return std::nullopt;
      // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (trail - 0xDC00);
    }
    AppendUtf8(utf8, codePoint);
  }
  return utf8;
}

std::string Utf16FromUtf8(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size() * 2);
  auto unit = [&bytes](char32_t u) {
    // Low byte first by arithmetic, so the result is little-endian whatever the machine's own byte
    // order.
    bytes += char(u & 0xFF);
    bytes += char(u >> 8 & 0xFF);
  };
  for (size_t i = 0; i < utf8.size();) {
    char32_t codePoint = NextCodePoint(utf8, i);
    if (codePoint >= 0x10000) {
      // Removing 0x10000 leaves at most twenty bits for a code point up to U+10FFFF, ten for each
      // surrogate.
      codePoint -= 0x10000;
      unit(0xD800 | codePoint >> 10);
      unit(0xDC00 | (codePoint & 0x3FF));
    } else {
      unit(codePoint);
    }
  }
  return bytes;
}

char32_t FromWindows1252(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? High1252[byte - 0x80] : byte; }

std::optional<uint8_t> ToWindows1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return uint8_t(codePoint);
  // The position in the table gives the byte back: U+20AC is at 0, so it becomes 0x80. U+0080
  // itself is not in the table and has no byte.
  for (size_t i = 0; i < std::size(High1252); ++i)
    if (High1252[i] == codePoint) return uint8_t(0x80 + i);
  return std::nullopt;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(utf8, FromWindows1252(uint8_t(c)));
  return utf8;
}

std::string Windows1252FromUtf8(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  // One byte comes out for each code point read, so a multi-byte character the code page lacks
  // leaves a single question mark.
  for (size_t i = 0; i < utf8.size();) bytes += char(ToWindows1252(NextCodePoint(utf8, i)).value_or('?'));
  return bytes;
}

bool FitsWindows1252(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();)
    if (!ToWindows1252(NextCodePoint(utf8, i))) return false;
  return true;
}
