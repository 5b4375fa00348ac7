#include "platform/wayland/KeyMeaning.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace wayland {

namespace {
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
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_F10:
      return {KeyMeaning::SystemKey, 0};
    default:
      break;
  }
  if (alt) return {KeyMeaning::SystemKey, 0};
  switch (keysym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return {KeyMeaning::Character, ctrl ? '\n' : '\r'};
    case XKB_KEY_BackSpace:
      return {KeyMeaning::Character, ctrl ? char(127) : '\b'};
    case XKB_KEY_Escape:
      return {KeyMeaning::Character, char(27)};
    // The form's own focus handling takes Tab; Delete types no character there.
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return {};
    default:
      break;
  }
  if (ctrl) {
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return {KeyMeaning::Character, char(keysym - XKB_KEY_a + 1)};
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return {KeyMeaning::Character, char(keysym - XKB_KEY_A + 1)};
    if (keysym == XKB_KEY_bracketleft) return {KeyMeaning::Character, char(27)};
    if (keysym == XKB_KEY_backslash) return {KeyMeaning::Character, char(28)};
    if (keysym == XKB_KEY_bracketright) return {KeyMeaning::Character, char(29)};
    return {};
  }
  // Keys that type nothing or a control character (arrows, function keys, modifiers) do nothing.
  if (text < 0x20 || text == 0x7F) return {};
  return {KeyMeaning::Character, FirstUtf8Byte(text)};
}

}  // namespace wayland
