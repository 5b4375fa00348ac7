/*
 * Turns korvane-sim's arguments into a SimOptions in one pass from left to right, raising
 * std::invalid_argument at the first fault. Numbers, whether an option's value or an event's
 * frame, go through one strict parser. The event script is cut at commas and each item at its
 * colons before its fields are checked. A repeated option replaces its earlier value, a whole
 * event list included, rather than adding to it.
 */
#include "app/SimOptions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

const char* const SimUsage =
    "usage: korvane-sim [--frames N] [--seed S] [--events SCRIPT] [--trace FILE] [--record DIR] [--help]\n"
    "  --frames N       frame steps to run after the set-up (default 600)\n"
    "  --seed S         seed the random generator with S, S+1, ... instead of the clock\n"
    "  --events SCRIPT  scripted input, FRAME:KIND[:ARG] separated by commas; KIND is key\n"
    "                   (ARG one character or \\xNN), syskey, down, up, move, tick,\n"
    "                   deactivate or activate\n"
    "  --trace FILE     the scene's state as JSON Lines, after the set-up and after each frame\n"
    "  --record DIR     write each shown page as DIR/frame-NNNNNN.png (8-bit, its palette)\n"
    "The stored speed comes from the registry file ($KORVANE_REGISTRY).\n";

namespace {

// Takes the text only when all of it is one number: from_chars skips no blanks, accepts no plus
// sign and reports a value that Number cannot hold, and end must reach the end of the text. So
// "12x", " 5" and "+5" are refused, and for uint32_t "-1" and "4294967296" as well.
template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number min) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min) {
    throw std::invalid_argument("korvane-sim: bad value for " + option + ": '" + text + "'");
  }
  return value;
}

// Cuts at no more than maxParts - 1 separators and leaves the rest whole in the last part; empty
// parts are kept, so there is at least one. With ':' and 3, "5:key::" gives "5", "key" and ":",
// which lets a colon be the key's character.
std::vector<std::string> Split(const std::string& text, char separator, size_t maxParts) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() + 1 < maxParts) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A comma has to come as an escape, since the script is split at commas first: \x2C gives 2 * 16 +
// 12 = 44. A backslash is \x5C for the same kind of reason, as it starts the escape. The size
// counts bytes, so a character of several bytes is refused.
char ParseKeyArgument(const std::string& item, const std::string& arg) {
  if (arg.size() == 1 && arg[0] != '\\') return arg[0];
  if (arg.size() == 4 && arg[0] == '\\' && arg[1] == 'x' && HexDigit(arg[2]) >= 0 && HexDigit(arg[3]) >= 0)
    return char(HexDigit(arg[2]) * 16 + HexDigit(arg[3]));
  if (!arg.empty() && arg[0] == '\\')
    throw std::invalid_argument("korvane-sim: bad character escape in event '" + item + "' (use \\xNN)");
  throw std::invalid_argument("korvane-sim: a key event needs one character in '" + item + "'");
}

}  // namespace

std::vector<SimEvent> ParseSimEvents(const std::string& script) {
  static const std::pair<const char*, SimEvent::Kind> kinds[] = {{"key", SimEvent::Key},
                                                                 {"syskey", SimEvent::SysKey},
                                                                 {"down", SimEvent::Down},
                                                                 {"up", SimEvent::Up},
                                                                 {"move", SimEvent::Move},
                                                                 {"tick", SimEvent::Tick},
                                                                 {"deactivate", SimEvent::Deactivate},
                                                                 {"activate", SimEvent::Activate}};
  std::vector<SimEvent> events;
  // Split would give one empty item here, which the loop refuses; that is also what happens to a
  // comma at the script's end.
  if (script.empty()) return events;
  for (const std::string& item : Split(script, ',', std::string::npos)) {
    const std::vector<std::string> fields = Split(item, ':', 3);
    if (fields.size() < 2) throw std::invalid_argument("korvane-sim: event '" + item + "' is not FRAME:KIND[:ARG]");
    SimEvent event;
    event.Frame = ParseNumber<int64_t>("--events", fields[0], 1);
    const auto kind =
        std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return fields[1] == k.first; });
    if (kind == std::end(kinds))
      throw std::invalid_argument("korvane-sim: unknown event kind '" + fields[1] + "' in '" + item + "'");
    event.What = kind->second;
    if (event.What == SimEvent::Key) {
      if (fields.size() < 3)
        throw std::invalid_argument("korvane-sim: a key event needs one character in '" + item + "'");
      event.Character = ParseKeyArgument(item, fields[2]);
    } else if (fields.size() > 2) {
      // An empty argument counts too: "5:move:" has three fields and is refused.
      throw std::invalid_argument("korvane-sim: event '" + item + "' takes no argument");
    }
    events.push_back(event);
  }
  return events;
}

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so that the loop's next turn starts behind it. Whatever follows the
    // option is taken, even text that looks like another option.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument("korvane-sim: " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a fault after --help still raises.
      options.Help = true;
    } else if (arg == "--frames") {
      options.Frames = ParseNumber<int64_t>(arg, value(), 0);
    } else if (arg == "--seed") {
      options.Seed = ParseNumber<uint32_t>(arg, value(), 0);
    } else if (arg == "--events") {
      options.Events = ParseSimEvents(value());
    } else if (arg == "--trace") {
      options.TracePath = value();
      if (options.TracePath.empty()) throw std::invalid_argument("korvane-sim: --trace needs a file");
    } else if (arg == "--record") {
      options.RecordDir = value();
      if (options.RecordDir.empty()) throw std::invalid_argument("korvane-sim: --record needs a folder");
    } else {
      throw std::invalid_argument("korvane-sim: unknown option '" + arg + "' (see --help)");
    }
  }
  return options;
}
