// Text inside the program is UTF-8. These turn it into and out of the forms
// the outside gives it in: UTF-16 (the registry, Windows, font names) and
// Windows-1252 (the registry editor's 8-bit files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// ---- UTF-8 ------------------------------------------------------------------

// The code point of the UTF-8 sequence at utf8[i], moving i past it; a malformed
// sequence yields U+FFFD and moves on by one byte. Only the shape is checked
// (the lead byte and its continuation bytes): an overlong form or a surrogate
// gives the number its bits spell.
char32_t NextCodePoint(std::string_view utf8, size_t& i);

// Where the character that starts at utf8[i] ends: past that byte and every
// continuation byte after it, whether or not they make a valid sequence.
size_t CharacterEnd(std::string_view utf8, size_t i);

// Well-formed UTF-8: besides the shape, no overlong form, no surrogate and
// nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view utf8);

// A code point up to U+10FFFF.
void AppendUtf8(std::string& utf8, char32_t codePoint);

// ---- UTF-16 -----------------------------------------------------------------

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 bytes to UTF-8; nullopt for an odd byte or a lone surrogate.
std::optional<std::string> Utf8FromUtf16(std::string_view bytes, ByteOrder order = ByteOrder::LittleEndian);

// UTF-16LE bytes of valid UTF-8, without a byte-order mark or a terminator.
std::string Utf16FromUtf8(std::string_view utf8);

// ---- Windows-1252 -----------------------------------------------------------

// The five bytes that Windows-1252 leaves out (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the control characters of the same number, as the system's own
// conversion has them, so that every byte reads as a character and writes
// back as itself.
char32_t FromWindows1252(uint8_t byte);
// Nullopt when the code page has no byte for the code point.
std::optional<uint8_t> ToWindows1252(char32_t codePoint);

std::string Utf8FromWindows1252(std::string_view bytes);
// Of valid UTF-8; a character that the code page lacks becomes "?".
std::string Windows1252FromUtf8(std::string_view utf8);
// Whether the code page holds every character of valid UTF-8.
bool FitsWindows1252(std::string_view utf8);
