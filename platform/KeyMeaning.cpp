#include "platform/KeyMeaning.h"

namespace {

// The symbols of the keys with a meaning of their own (X11's keysymdef.h).
namespace key {
constexpr uint32_t BackSpace = 0xFF08;
constexpr uint32_t Tab = 0xFF09;
constexpr uint32_t Return = 0xFF0D;
constexpr uint32_t Escape = 0xFF1B;
constexpr uint32_t Delete = 0xFFFF;
constexpr uint32_t KP_Enter = 0xFF8D;
constexpr uint32_t KP_Delete = 0xFF9F;
constexpr uint32_t ISO_Left_Tab = 0xFE20;
constexpr uint32_t F10 = 0xFFC7;
constexpr uint32_t Meta_L = 0xFFE7;
constexpr uint32_t Meta_R = 0xFFE8;
constexpr uint32_t Alt_L = 0xFFE9;
constexpr uint32_t Alt_R = 0xFFEA;
constexpr uint32_t A = 0x41;
constexpr uint32_t Z = 0x5A;
constexpr uint32_t bracketleft = 0x5B;
constexpr uint32_t backslash = 0x5C;
constexpr uint32_t bracketright = 0x5D;
constexpr uint32_t a = 0x61;
constexpr uint32_t z = 0x7A;
}  // namespace key

// The first byte of a character's UTF-8.
char FirstUtf8Byte(uint32_t text) {
  if (text < 0x80) return char(text);
  if (text < 0x800) return char(0xC0 | (text >> 6));
  if (text < 0x10000) return char(0xE0 | (text >> 12));
  return char(0xF0 | (text >> 18));
}
}  // namespace

KeyMeaning KeyPressMeaning(uint32_t keysym, uint32_t text, bool ctrl, bool alt) {
  switch (keysym) {
    case key::Alt_L:
    case key::Alt_R:
    case key::Meta_L:
    case key::Meta_R:
    case key::F10:
      return {KeyMeaning::SystemKey, 0};
    default:
      break;
  }
  if (alt) return {KeyMeaning::SystemKey, 0};
  switch (keysym) {
    case key::Return:
    case key::KP_Enter:
      return {KeyMeaning::Character, ctrl ? '\n' : '\r'};
    case key::BackSpace:
      return {KeyMeaning::Character, ctrl ? char(127) : '\b'};
    case key::Escape:
      return {KeyMeaning::Character, char(27)};
    // The form's own focus handling takes Tab; Delete types no character there.
    case key::Tab:
    case key::ISO_Left_Tab:
    case key::Delete:
    case key::KP_Delete:
      return {};
    default:
      break;
  }
  if (ctrl) {
    if (keysym >= key::a && keysym <= key::z) return {KeyMeaning::Character, char(keysym - key::a + 1)};
    if (keysym >= key::A && keysym <= key::Z) return {KeyMeaning::Character, char(keysym - key::A + 1)};
    if (keysym == key::bracketleft) return {KeyMeaning::Character, char(27)};
    if (keysym == key::backslash) return {KeyMeaning::Character, char(28)};
    if (keysym == key::bracketright) return {KeyMeaning::Character, char(29)};
    return {};
  }
  // Keys that type nothing or a control character (arrows, function keys, modifiers) do nothing.
  if (text < 0x20 || text == 0x7F) return {};
  return {KeyMeaning::Character, FirstUtf8Byte(text)};
}
