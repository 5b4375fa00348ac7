/*
 * Checks how an SDL key press is sorted into a character, a system key or nothing, and under which
 * modifiers typed text is let through. Each table row is turned into a keysym, and its meaning is
 * compared with the row's expected one. The two rules complement each other: a printable key
 * without Ctrl or Alt means nothing as a press, so its character is not entered twice.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/linux/SdlEvents.h"

namespace {

using desktop::KeyDownMeaning;
using desktop::KeyMeaning;
using desktop::TextReachesForm;

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  uint16_t mod;
  KeyMeaning expected;
};

constexpr KeyMeaning None{};
constexpr KeyMeaning Sys{KeyMeaning::SystemKey, 0};
constexpr KeyMeaning Char(char c) { return {KeyMeaning::Character, c}; }

class KeyDownMeaningTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownMeaningTest, AsTheOtherSystemsKeyPressGivesIt) {
  const KeyCase& c = GetParam();
  // Zeroed first, so the expected meanings rest on the key code and modifiers alone.
  SDL_Keysym key{};
  key.sym = c.key;
  key.mod = c.mod;
  EXPECT_EQ(KeyDownMeaning(key), c.expected) << c.name;
}

// With Ctrl, a letter gives its place in the alphabet: A is 1, Z is 26, and [ follows as 27, the
// same code as Esc. Alt outranks Ctrl, so Ctrl+Alt+a is a system key and not character 1. The
// right Alt row sets no modifier, so the key code must be enough by itself.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownMeaningTest,
    testing::Values(KeyCase{"Enter", SDLK_RETURN, 0, Char('\r')}, KeyCase{"keypad Enter", SDLK_KP_ENTER, 0, Char('\r')},
                    KeyCase{"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, Char('\n')},
                    KeyCase{"Backspace", SDLK_BACKSPACE, 0, Char('\b')}, KeyCase{"Esc", SDLK_ESCAPE, 0, Char(27)},
                    KeyCase{"Ctrl+A", SDLK_a, KMOD_LCTRL, Char(1)}, KeyCase{"Ctrl+Z", SDLK_z, KMOD_RCTRL, Char(26)},
                    KeyCase{"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, Char(27)},
                    // Text input brings these, so the key itself must not.
                    KeyCase{"a", SDLK_a, 0, None}, KeyCase{"Shift+a", SDLK_a, KMOD_LSHIFT, None},
                    KeyCase{"Space", SDLK_SPACE, 0, None}, KeyCase{"minus", SDLK_MINUS, 0, None},
                    KeyCase{"keypad minus", SDLK_KP_MINUS, 0, None},
                    // No character: ignored.
                    KeyCase{"Tab", SDLK_TAB, 0, None}, KeyCase{"Shift", SDLK_LSHIFT, KMOD_LSHIFT, None},
                    KeyCase{"Ctrl", SDLK_LCTRL, KMOD_LCTRL, None}, KeyCase{"Left", SDLK_LEFT, 0, None},
                    KeyCase{"Delete", SDLK_DELETE, 0, None}, KeyCase{"F1", SDLK_F1, 0, None},
                    KeyCase{"Ctrl+1", SDLK_1, KMOD_LCTRL, None}, KeyCase{"Caps Lock", SDLK_CAPSLOCK, 0, None},
                    // System keys.
                    KeyCase{"Alt", SDLK_LALT, KMOD_LALT, Sys}, KeyCase{"right Alt", SDLK_RALT, 0, Sys},
                    KeyCase{"Alt+x", SDLK_x, KMOD_LALT, Sys}, KeyCase{"Alt+Enter", SDLK_RETURN, KMOD_RALT, Sys},
                    KeyCase{"Ctrl+Alt+a", SDLK_a, KMOD_LCTRL | KMOD_LALT, Sys}, KeyCase{"F10", SDLK_F10, 0, Sys},
                    KeyCase{"Shift+F10", SDLK_F10, KMOD_LSHIFT, Sys}));

TEST(TextReachesForm, NotWithCtrlOrAlt) {
  EXPECT_TRUE(TextReachesForm(0));
  // Lock states count as modifiers too, so a test for a zero mask would drop text while Num Lock
  // is on.
  EXPECT_TRUE(TextReachesForm(KMOD_LSHIFT | KMOD_CAPS | KMOD_NUM));
  EXPECT_TRUE(TextReachesForm(KMOD_MODE));    // AltGr types characters
  EXPECT_FALSE(TextReachesForm(KMOD_LCTRL));  // Ctrl+'-' is a control character, not a speed key
  EXPECT_FALSE(TextReachesForm(KMOD_RALT));
}

}  // namespace
