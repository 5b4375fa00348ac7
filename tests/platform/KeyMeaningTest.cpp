/*
 * Checks how a key press, given as a keysym, the text it types and the state of Ctrl and Alt, is
 * sorted into a character, a system key or nothing. Each row of the table holds one press and the
 * expected meaning, and a single parameterised test passes the row to KeyPressMeaning and compares
 * the whole result. The rows overlap on purpose: the same keysym or text appears with different
 * modifiers, which fixes the order in which the rules win.
 */
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/KeyMeaning.h"

namespace {

struct KeyCase {
  const char* name;
  uint32_t keysym;
  // Holds a code point, not a byte: é is 0xE9 here, while the expected character is 0xC3, the
  // first byte of its UTF-8 form.
  uint32_t text;  // what xkbcommon says the key types
  bool ctrl, alt;
  KeyMeaning meaning;
};

// Relies on a value-initialised KeyMeaning standing for no message at all, so changing the
// defaults of that type changes what these rows expect.
constexpr KeyMeaning Nothing{};
constexpr KeyMeaning System{KeyMeaning::SystemKey, 0};
constexpr KeyMeaning Char(char c) { return {KeyMeaning::Character, c}; }

class KeyPressMeaningTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyPressMeaningTest, IsWhatTheFormWouldBeHanded) {
  const KeyCase& c = GetParam();
  // The name goes into the message because the generated test names carry only an index; names
  // with spaces and signs are not valid in GoogleTest test names.
  EXPECT_EQ(KeyPressMeaning(c.keysym, c.text, c.ctrl, c.alt), c.meaning) << c.name;
}

// Some rows matter as pairs. Ctrl+C types 3 and stays a character, but Ctrl with a digit still
// types '1' and gives nothing, so Ctrl lets through control characters, not printable ones. Alt
// wins over the text, as Enter shows, and the Alt keys count as system keys even with the alt flag
// false. Tab and Delete give nothing although they carry text.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPressMeaningTest,
    testing::Values(
        // The speed keys and any other character.
        KeyCase{"minus", XKB_KEY_minus, '-', false, false, Char('-')},
        KeyCase{"equals", XKB_KEY_equal, '=', false, false, Char('=')},
        KeyCase{"the keypad's minus", XKB_KEY_KP_Subtract, '-', false, false, Char('-')},
        KeyCase{"a letter", XKB_KEY_a, 'a', false, false, Char('a')},
        KeyCase{"a capital", XKB_KEY_A, 'A', false, false, Char('A')},
        KeyCase{"space", XKB_KEY_space, ' ', false, false, Char(' ')},
        KeyCase{"a letter beyond ASCII gives its first byte", XKB_KEY_eacute, 0xE9, false, false, Char(char(0xC3))},
        // The control characters of their own keys.
        KeyCase{"Enter", XKB_KEY_Return, '\r', false, false, Char('\r')},
        KeyCase{"the keypad's Enter", XKB_KEY_KP_Enter, '\r', false, false, Char('\r')},
        KeyCase{"Ctrl+Enter", XKB_KEY_Return, '\n', true, false, Char('\n')},
        KeyCase{"Backspace", XKB_KEY_BackSpace, '\b', false, false, Char('\b')},
        KeyCase{"Ctrl+Backspace", XKB_KEY_BackSpace, 127, true, false, Char(char(127))},
        KeyCase{"Esc", XKB_KEY_Escape, 27, false, false, Char(char(27))},
        KeyCase{"Ctrl+C", XKB_KEY_c, 3, true, false, Char(char(3))},
        KeyCase{"Ctrl+Shift+C", XKB_KEY_C, 3, true, false, Char(char(3))},
        KeyCase{"Ctrl+[", XKB_KEY_bracketleft, 27, true, false, Char(char(27))},
        KeyCase{"Ctrl+]", XKB_KEY_bracketright, 29, true, false, Char(char(29))},
        KeyCase{"Ctrl+backslash", XKB_KEY_backslash, 28, true, false, Char(char(28))},
        // System keys.
        KeyCase{"Alt", XKB_KEY_Alt_L, 0, false, false, System},
        KeyCase{"AltGr's Alt", XKB_KEY_Alt_R, 0, false, false, System},
        KeyCase{"Alt with a letter", XKB_KEY_x, 'x', false, true, System},
        KeyCase{"Alt with Enter", XKB_KEY_Return, '\r', false, true, System},
        KeyCase{"F10", XKB_KEY_F10, 0, false, false, System},
        // Keys that give no character, and those the form uses up.
        KeyCase{"Shift", XKB_KEY_Shift_L, 0, false, false, Nothing},
        KeyCase{"Ctrl", XKB_KEY_Control_L, 0, true, false, Nothing},
        KeyCase{"an arrow", XKB_KEY_Left, 0, false, false, Nothing},
        KeyCase{"F1", XKB_KEY_F1, 0, false, false, Nothing}, KeyCase{"Home", XKB_KEY_Home, 0, false, false, Nothing},
        KeyCase{"Caps Lock", XKB_KEY_Caps_Lock, 0, false, false, Nothing},
        KeyCase{"Tab", XKB_KEY_Tab, '\t', false, false, Nothing},
        KeyCase{"Shift+Tab", XKB_KEY_ISO_Left_Tab, '\t', false, false, Nothing},
        KeyCase{"Delete types no character there", XKB_KEY_Delete, 127, false, false, Nothing},
        KeyCase{"Ctrl with a digit", XKB_KEY_1, '1', true, false, Nothing}));

}  // namespace
