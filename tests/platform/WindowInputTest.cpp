/*
 * Plays short scripts of window events into a WindowInput and compares the callbacks that come
 * out, in order. Deliver turns each letter of a script into one call, and all callbacks append to
 * one list, so the order between different kinds of event is checked as well as their number. Two
 * things carry over between events: whether a move was already passed on in this turn, and whether
 * the window counts as active. A new turn allows another move but does not make an inactive window
 * active.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WindowInput.h"

namespace {

// Each step is one event, or '|' for a new turn of the message loop:
// m move, d press, u release, k a key typing 'x', s a system key, n a key
// meaning nothing, g focus gained, l focus lost.
struct OrderCase {
  const char* name;
  std::string events;
  std::vector<std::string> calls;
};

std::vector<std::string> Deliver(const std::string& events) {
  std::vector<std::string> calls;
  SaverInput input;
  // The callbacks hold a reference to calls, so the list is declared before them and outlives the
  // window that uses them.
  input.MouseMove = [&] { calls.push_back("move"); };
  input.MouseDown = [&] { calls.push_back("down"); };
  input.MouseUp = [&] { calls.push_back("up"); };
  input.Activated = [&] { calls.push_back("activated"); };
  input.KeyPress = [&](char key) { calls.push_back(std::string("key ") + key); };
  input.SysKeyDown = [&] { calls.push_back("system key"); };
  input.Deactivated = [&] { calls.push_back("deactivated"); };
  WindowInput window(input);
  for (char event : events) {
    switch (event) {
      case '|':
        window.BeginTurn();
        break;
      case 'm':
        window.Moved();
        break;
      case 'd':
        window.ButtonDown();
        break;
      case 'u':
        window.ButtonUp();
        break;
      case 'k':
        window.KeyDown({KeyMeaning::Character, 'x'});
        break;
      case 's':
        window.KeyDown({KeyMeaning::SystemKey, 0});
        break;
      case 'n':
        window.KeyDown({});
        break;
      case 'g':
        window.FocusGained();
        break;
      case 'l':
        window.FocusLost();
        break;
      default:
        // Records a failure but goes on, so a mistyped letter in a script fails the test even if
        // the calls happen to match.
        ADD_FAILURE() << "no event " << event;
    }
  }
  return calls;
}

class WindowInputTest : public testing::TestWithParam<OrderCase> {};

TEST_P(WindowInputTest, PassesEventsOnAsTheOtherSystemsQueueDoes) {
  // The name is added to the message because the generated test names carry only an index.
  EXPECT_EQ(Deliver(GetParam().events), GetParam().calls) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WindowInputTest,
    testing::Values(
        OrderCase{"moves of one turn are one", "|mmmmmmmmmm", {"move"}},
        OrderCase{"a move in each turn", "|mm|m|mmm", {"move", "move", "move"}},
        OrderCase{"a turn without moves gives none", "|m||m", {"move", "move"}},
        OrderCase{"presses and releases are never merged", "|dudumu", {"down", "up", "down", "up", "move", "up"}},
        OrderCase{"a move after a press in the same turn still counts once", "|mdmm", {"move", "down"}},
        OrderCase{"nothing moves an inactive window", "|l|mm|m|u", {"deactivated"}},
        OrderCase{"a press activates first", "|l|mmd", {"deactivated", "activated", "down"}},
        OrderCase{"after the press, moves count again", "|l|d|m", {"deactivated", "activated", "down", "move"}},
        OrderCase{"the focus back in the same turn, before the press", "|l|gd", {"deactivated", "activated", "down"}},
        OrderCase{"the focus back after the press changes nothing", "|l|dg", {"deactivated", "activated", "down"}},
        OrderCase{"a key means the focus is back", "|l|km", {"deactivated", "activated", "key x", "move"}},
        OrderCase{"even one that means nothing to the form", "|l|nm", {"deactivated", "activated", "move"}},
        OrderCase{"keys of an active window only reach the form", "|kmsk", {"key x", "move", "system key", "key x"}},
        OrderCase{"repeated changes are told once", "|ll|gg", {"deactivated", "activated"}},
        OrderCase{"active from the start", "|gm", {"move"}}));

}  // namespace
