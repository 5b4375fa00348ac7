/*
 * Turns the command line into the globals that choose the mode and its window. SplitCommandLine
 * cuts a raw line into arguments with the program's path first; ParseCommandLine expects that path
 * to be gone already. It strips and upper-cases the first argument, matches it against the known
 * switches and reads window numbers through WindowFromArgument, which builds on StrToInt.
 * Malformed numbers come out as 0, which the rest of the program takes as no window.
 */
#include "shell/Startup.h"

#include <cstdint>

#include "platform/TextEncoding.h"

TSaverMode SaverMode = smRun;
WindowHandle ParentWindow = 0;
WindowHandle ForegroundAtStart = 0;
bool IsLibrary = false;

namespace {

std::string UpperCaseAscii(std::string text) {
  // Bytes of multi-byte UTF-8 characters lie above 'z' or below 'a' and pass unchanged.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// One character, which in UTF-8 may take several bytes.
std::string WithoutFirstCharacter(const std::string& text) {
  return text.empty() ? text : text.substr(CharacterEnd(text, 0));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The system's own switches carry the window after a colon: /c:<n>, /p:<n>, /a:<n>.
struct Switch {
  char letter = 0;  // C, P or A with a colon; 0 for anything else
  std::string_view window;
};

Switch WithWindow(std::string_view switchText) {
  if (switchText.size() < 2 || switchText[1] != ':') return {};
  const char letter = switchText[0];
  if (letter != 'C' && letter != 'P' && letter != 'A') return {};
  // The window part is a view into switchText, so the caller's string must outlive the Switch.
  // "P:1234" gives 'P' and "1234".
  return {letter, switchText.substr(2)};
}

// Digits only, within 32 bits.
std::optional<uint32_t> UnsignedDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
    // Tested after each digit, so the 64-bit value cannot wrap however long the text is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return uint32_t(value);
}

}  // namespace

std::optional<int32_t> StrToInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t magnitude = 0;
  if (text.front() == '$') {
    text.remove_prefix(1);
    // Eight hexadecimal digits fill exactly 32 bits, so the sum below cannot overflow.
    if (text.empty() || text.size() > 8) return std::nullopt;
    for (char c : text) {
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return std::nullopt;
      magnitude = magnitude * 16 + digit;
    }
    // Hexadecimal gives the 32 bits as they stand: $FFFFFFFF is -1.
    const auto bits = int32_t(uint32_t(magnitude));
    // Negated as unsigned, because negating the lowest int32_t would overflow; -$80000000 comes
    // back as -2147483648.
    return negative ? int32_t(0u - uint32_t(bits)) : bits;
  }
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // One more than INT32_MAX is let through here for "-2147483648"; without the minus sign the
    // later test rejects it.
    if (magnitude > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) return int32_t(-magnitude);
  if (magnitude > INT32_MAX) return std::nullopt;
  return int32_t(magnitude);
}

WindowHandle WindowFromArgument(std::string_view argument) {
  if (argument.size() >= 2 && argument[0] == '0' && (argument[1] == 'x' || argument[1] == 'X')) {
    std::string hexadecimal = "$";
    hexadecimal += argument.substr(2);
    // "0x1A2B" is read as "$1A2B", which is 6699.
    return WindowHandle(StrToInt(hexadecimal).value_or(0));
  }
  if (const std::optional<int32_t> number = StrToInt(argument)) return WindowHandle(*number);
  // The system writes handles in unsigned decimal, so those above StrToInt's
  // range come as plain digits too.
  return UnsignedDecimal(argument).value_or(0);
}

void ParseCommandLine(const std::vector<std::string>& arguments, OsServices& os, TSaverMode withoutArguments) {
  // Only this handle is reset; ParentWindow is written just in the branches that take a window.
  ForegroundAtStart = 0;
  if (arguments.empty()) {
    SaverMode = withoutArguments;
    if (SaverMode == smConfigure) ForegroundAtStart = os.GetForegroundWindow();
  } else {
    // The first character is dropped unseen, so "/c", "-c" and "/C" all become "C".
    const std::string switchText = WithoutFirstCharacter(UpperCaseAscii(arguments[0]));
    const Switch withWindow = WithWindow(switchText);
    if (switchText == "C") {
      SaverMode = smConfigure;
      ForegroundAtStart = os.GetForegroundWindow();
    } else if (withWindow.letter == 'C') {
      SaverMode = smConfigure;
      const WindowHandle named = WindowFromArgument(withWindow.window);
      ForegroundAtStart = named != 0 && os.IsWindow(named) ? named : os.GetForegroundWindow();
    } else if (withWindow.letter != 0) {
      // WithWindow yields only C, P or A and C is handled above, so a letter other than P is A
      // here.
      SaverMode = withWindow.letter == 'P' ? smPreview : smChangePassword;
      ParentWindow = WindowFromArgument(withWindow.window);
    } else if (switchText == "A" && arguments.size() >= 2) {
      SaverMode = smChangePassword;
      ParentWindow = WindowFromArgument(arguments[1]);
    } else if (switchText == "P" && arguments.size() >= 2) {
      SaverMode = smPreview;
      ParentWindow = WindowFromArgument(arguments[1]);
    } else {
      // Unknown switches land here, and so do "/p" and "/a" with no window after them.
      SaverMode = smRun;
      ForegroundAtStart = os.GetForegroundWindow();
    }
  }
  IsLibrary = true;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  size_t i = 0;
  const size_t n = commandLine.size();
  if (n == 0) return arguments;

  // The program's path: no escapes, quotes only group.
  std::string path;
  if (commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    // Without a closing quote the path takes the rest of the line and no arguments follow.
    path = commandLine.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    i = close == std::string_view::npos ? n : close + 1;
  } else {
    while (i < n && !IsBlank(commandLine[i])) path += commandLine[i++];
  }
  arguments.push_back(path);

  for (;;) {
    while (i < n && IsBlank(commandLine[i])) ++i;
    // Tested after skipping blanks, so trailing ones add no empty argument.
    if (i >= n) break;
    std::string argument;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(commandLine[i]))) {
      if (commandLine[i] == '\\') {
        size_t backslashes = 0;
        while (i < n && commandLine[i] == '\\') ++backslashes, ++i;
        // An even run leaves the quote for the next pass, which opens or closes a group. Three
        // backslashes and a quote give one backslash and a literal quote; with no quote after
        // them, as in C:\dir, backslashes stay as they are.
        if (i < n && commandLine[i] == '"') {
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(backslashes, '\\');
        }
      } else if (commandLine[i] == '"') {
        // Inside quotes, a doubled quote stands for one.
        if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += commandLine[i++];
      }
    }
    // Pushed even when empty, so "" counts as an argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}
