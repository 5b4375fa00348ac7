// What a key press means to the form, from the keyboard's own description of
// the key (xkbcommon): as the other system's messages would bring it.
#pragma once

#include <cstdint>

namespace wayland {

struct KeyMeaning {
  enum Kind { Nothing, Character, SystemKey };
  Kind kind = Nothing;
  char character = 0;
  friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// keysym: the key's symbol with the modifiers applied; text: the character it
// types (0 for none). Alt, a key with Alt and F10 are system keys; Enter,
// Backspace, Esc and Ctrl with a letter give their control characters; Tab,
// Delete and keys that type nothing mean nothing; any other character is
// given as its first byte in UTF-8.
KeyMeaning KeyPressMeaning(uint32_t keysym, uint32_t text, bool ctrl, bool alt);

}  // namespace wayland
