// What a key press means to the form, from the key's symbol and the character
// it types, as Windows' messages bring it. The symbols are
// X11's, which xkbcommon numbers the same, so both Linux backends use this.
#pragma once

#include <cstdint>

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
