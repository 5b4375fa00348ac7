/*
 * Reads a command line into a HackOptions, composes the usage text and picks between Wayland and
 * X11. HackOptionTable drives both the parser and the options' part of the usage, and static
 * assertions check its form. For a known argument ParseHackOptions fetches the value if the option
 * takes one, has CheckValue test it and lets Set store it; unknown arguments collect in Rest. The
 * window from the environment is applied after the whole command line, and the rules on
 * combinations run last, on the final result. Bad input leaves as std::invalid_argument, with no
 * partial result.
 */
#include "shell/HackOptions.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Where the usage's help lines begin; names too long for it have theirs on a
// line of their own.
constexpr size_t HelpColumn = 20;

// FindHackOption cuts a leading double dash to a single one before it compares, so a flag stored
// with two dashes could never match. Of two equal flags only the first would ever be found.
constexpr bool FlagsAreDistinctSingleDashed() {
  for (size_t i = 0; i < HackOptionTable.size(); ++i) {
    const std::string_view flag = HackOptionTable[i].Flag;
    if (flag.size() < 2 || flag[0] != '-' || flag[1] == '-') return false;
    for (size_t j = 0; j < i; ++j) {
      if (HackOptionTable[j].Flag == flag) return false;
    }
  }
  return true;
}
static_assert(FlagsAreDistinctSingleDashed());
// Options without help of their own are listed with the next, so the last has some.
static_assert(!HackOptionTable.back().Help.empty());

constexpr bool ValuesAreNamed() {
  for (const HackOption& option : HackOptionTable) {
    // An option without a value must have an empty Value and the reverse, since CheckValue's
    // message and OptionsUsage both print that name.
    if (option.Value.empty() != (option.Takes == HackValue::None)) return false;
  }
  return true;
}
// The usage names each value an option takes, and only those.
static_assert(ValuesAreNamed());

// Decimal, as the saver's switches take window ids (so 017 is 17), or
// hexadecimal after 0x as X tools print them.
WindowHandle ParseWindowId(const std::string& text) {
  // A bare "0x" is too short to count as hexadecimal; it is read as decimal, stops at the x and is
  // refused.
  const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = text.data() + (hexadecimal ? 2 : 0);
  const char* end = text.data() + text.size();
  // Parsed in 64 bits so that an id just above UINT32_MAX still converts and is refused by the
  // range test; from_chars reports anything larger as an error.
  uint64_t id = 0;
  const auto [stop, error] = std::from_chars(digits, end, id, hexadecimal ? 16 : 10);
  // The whole text must be consumed: "12ab" stops at the a and throws. from_chars skips no blanks
  // and takes no sign for an unsigned type, so " 12" and "-12" throw too.
  if (digits == end || error != std::errc() || stop != end || id == 0 || id > UINT32_MAX) {
    throw std::invalid_argument("not a window id: " + text);
  }
  return WindowHandle(id);
}

// Digits only, as the optional value must be to be taken.
std::optional<uint32_t> Digits(const std::string& text) {
  uint32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // A number beyond 32 bits, such as 4294967296, counts as no number at all.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

int32_t ParseSpeed(const std::string& text) {
  // Exactly one character is accepted, so "05" is refused although its value would be in range.
  if (text.size() != 1 || text[0] < '0' || text[0] > '5') {
    throw std::invalid_argument("-speed takes 0 to 5, not " + text);
  }
  return text[0] - '0';
}

// Throws unless the value has the option's form.
void CheckValue(const HackOption& option, const std::string& value) {
  switch (option.Takes) {
    case HackValue::None:
    case HackValue::WindowId:
    case HackValue::Speed:
      return;  // parsed where it is used
    case HackValue::Microseconds:
      if (Digits(value)) return;
      break;
    case HackValue::OptionalSeconds: {
      const auto seconds = Digits(value);
      // An empty value means the option came without seconds and is fine; 0 is a number but below
      // the range, so it throws.
      if (value.empty() || (seconds && *seconds >= 1 && *seconds <= IdleSecondsMax)) return;
      throw std::invalid_argument(std::string(option.Flag) + " takes 1 to " + std::to_string(IdleSecondsMax) +
                                  " seconds, not " + value);
    }
    case HackValue::Name:
      // A leading dash is refused, so an option that follows directly is not mistaken for the
      // name.
      if (!value.empty() && value[0] != '-') return;
      break;
  }
  throw std::invalid_argument(std::string(option.Flag) + " takes " + std::string(option.Value) + ", not \"" + value +
                              "\"");
}

// Called once per option in command-line order, so of two options that set the same field the
// later wins. Expects a value that CheckValue has passed; window ids and speeds are parsed here
// and may still throw.
void Set(HackOptions& options, HackField field, const std::string& value) {
  switch (field) {
    case HackField::InWindow:
      options.InWindow = true;
      break;
    case HackField::OwnWindow:
      options.InWindow = true;
      options.OwnWindow = true;
      break;
    case HackField::Window:
      options.InWindow = true;
      options.Window = ParseWindowId(value);
      options.WindowGiven = value;
      break;
    case HackField::Speed:
      options.Speed = ParseSpeed(value);
      break;
    case HackField::FrameRate:
      options.ShowFrameRate = true;
      break;
    case HackField::NoFrameRate:
      options.ShowFrameRate = false;
      break;
    case HackField::Layer:
      options.Layer = true;
      break;
    case HackField::Wayland:
      options.Display = DisplaySystem::Wayland;
      break;
    case HackField::X11:
      options.Display = DisplaySystem::X11;
      break;
    case HackField::Idle:
      options.Idle = true;
      // 0 stands for no seconds given, which is unambiguous because CheckValue refuses a typed 0.
      // It also lets only digits through, so the optional is never empty when dereferenced.
      options.IdleSeconds = value.empty() ? 0 : *Digits(value);
      break;
    case HackField::Help:
      options.Help = true;
      break;
    case HackField::Version:
      options.Version = true;
      break;
    // Such an option is recognised, and any value it takes is consumed and checked, but nothing is
    // stored.
    case HackField::None:
      break;
  }
}

// The options' part of the usage: the names, then the help's lines, each
// after the first indented to the help column.
std::string OptionsUsage() {
  std::string usage;
  std::string names;
  for (const HackOption& option : HackOptionTable) {
    if (!names.empty()) names += ", ";
    names += option.Flag;
    if (!option.Value.empty()) (names += ' ') += option.Value;
    // The names stay collected and are joined by commas with the next option's, until one with
    // help prints them all.
    if (option.Help.empty()) continue;

    usage += "  " + names;
    const size_t end = 2 + names.size();
    // The test is strict so that at least one blank parts names and help: names of 17 characters
    // end at 19 and get one blank, names of 18 end at 20 and push the help to a new line.
    usage += end < HelpColumn ? std::string(HelpColumn - end, ' ') : '\n' + std::string(HelpColumn, ' ');
    for (const char c : option.Help) {
      usage += c;
      if (c == '\n') usage += std::string(HelpColumn, ' ');
    }
    usage += '\n';
    names.clear();
  }
  return usage;
}

}  // namespace

const HackOption* FindHackOption(std::string_view argument) {
  // "--speed" becomes "-speed", while "---speed" becomes "--speed" and matches nothing, as no flag
  // has a second dash.
  if (argument.starts_with("--")) argument.remove_prefix(1);
  for (const HackOption& option : HackOptionTable) {
    if (option.Flag == argument) return &option;
  }
  return nullptr;
}

HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  HackOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const HackOption* option = FindHackOption(arguments[i]);
    if (!option) {
      options.Rest.push_back(arguments[i]);
      continue;
    }
    std::string value;
    if (option->Takes == HackValue::OptionalSeconds) {
      // The next argument is taken only if it is a number: "5s" stays in place and is read as an
      // argument of its own, while "0" is taken and then refused by CheckValue.
      if (i + 1 < arguments.size() && Digits(arguments[i + 1])) value = arguments[++i];
      CheckValue(*option, value);
    } else if (option->Takes != HackValue::None) {
      if (i + 1 == arguments.size()) throw std::invalid_argument(arguments[i] + " needs a value");
      // Advancing i here keeps the loop from reading the value again as an option.
      value = arguments[++i];
      CheckValue(*option, value);
    }
    Set(options, option->Sets, value);
  }
  // Coming after the loop, the variable replaces a window given by switch and cancels OwnWindow.
  // An empty variable counts as unset.
  if (xscreensaverWindow && *xscreensaverWindow) {
    options.InWindow = true;
    options.OwnWindow = false;
    options.Window = ParseWindowId(xscreensaverWindow);
    options.WindowGiven = xscreensaverWindow;
  }
  // Tested after the environment is applied, so the daemon's window clashes with idle mode even
  // when no switch asked for a window.
  if (options.InWindow && options.Idle) throw std::invalid_argument("-idle starts the saver, it is no hack's option");
  if (options.InWindow) {
    // A hack's command line has no switch: a dash there starts an option.
    for (const std::string& argument : options.Rest) {
      if (argument.starts_with('-')) throw std::invalid_argument("unknown option " + argument);
    }
    // In a window the daemon's settings rule, and at its default it names no speed.
    if (!options.Speed) options.Speed = HackDefaultSpeed;
  }
  return options;
}

// An insisted system is returned without asking whether it is there. The layer shell question is
// put only when both displays are there, and with neither the answer is X11.
DisplaySystem ChooseDisplaySystem(std::optional<DisplaySystem> insisted, bool waylandThere, bool x11There,
                                  const std::function<bool()>& offersLayerShell) {
  if (insisted) return *insisted;
  if (waylandThere && !x11There) return DisplaySystem::Wayland;
  if (waylandThere && offersLayerShell()) return DisplaySystem::Wayland;
  return DisplaySystem::X11;
}

// The raw strings are printed as they stand, so their line breaks and indentation are the layout;
// OptionsUsage fills the middle from the table.
std::string HackUsage() {
  return R"(usage: korvane [MODE] [OPTION...]
The KORVANE screen saver: full screen, its speed dialog, its preview, or an
XScreenSaver hack.

Modes, by the first argument (its first character, such as / or -, is dropped):
  (none), /s        the saver, full screen; any switch not below does the same
  /c, /c:ID         the speed dialog (owned by the X window ID): the stored
                    speed, for the full-screen saver and the preview
  /p ID, /p:ID      the preview in the X window ID
  /a ID, /a:ID      change the password: nothing, there is no password service
  Window ids are decimal, or hexadecimal after 0x as X tools print them.

Options, with one dash or two; on a hack's command line (with -root, -window,
-window-id or XSCREENSAVER_WINDOW) any other argument with a dash is an error:
)" + OptionsUsage() +
         R"(
Environment:
  XSCREENSAVER_WINDOW  the daemon's window: run as a hack in it, whatever else is given
  KORVANE_REGISTRY     the settings file, else $XDG_CONFIG_HOME/korvane/registry.reg
                       (~/.config/korvane/registry.reg without it)
  WAYLAND_DISPLAY, WAYLAND_SOCKET, DISPLAY
                       the display: Wayland alone, or beside X when its
                       compositor offers layer shell; else X11
  KORVANE_RENDERER     accelerated: the page through OpenGL, scaled by the GPU, even
                       where the processor draws OpenGL; software: scaled by the
                       processor into shared memory. Unset, or any other value (told
                       on stderr): OpenGL where a GPU draws it, else software
)";
}
