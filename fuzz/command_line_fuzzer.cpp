// The raw command line and the switches: any text splits, and the pieces,
// quoted again the system's way, split back into the same pieces; whatever
// they hold, the switches pick one of the four modes.
#include <cstdlib>
#include <string>

#include "shell/Startup.h"

namespace {

class QuietOs : public OsServices {
 public:
  WindowHandle GetForegroundWindow() override { return 77; }
  bool IsWindow(WindowHandle window) override { return window % 2 == 1; }
  bool SetForegroundWindow(WindowHandle) override { return true; }
  bool EnableWindow(WindowHandle, bool) override { return true; }
  int32_t ShowCursor(bool show) override { return show ? 0 : -1; }
  void SetScreenSaverRunning(bool) override {}
  std::string GetSystemDirectory() override { return "C:\\WINDOWS\\SYSTEM"; }
  LibraryHandle LoadLibrary(const std::string&) override { return nullptr; }
  void* GetProcAddress(LibraryHandle, const std::string&) override { return nullptr; }
  void FreeLibrary(LibraryHandle) override {}
  void Beep() override {}
};

bool NeedsQuotes(const std::string& text) { return text.empty() || text.find_first_of(" \t\"") != std::string::npos; }

// Backslashes count only before a quote, so only those get doubled.
std::string Quoted(const std::string& argument) {
  if (!NeedsQuotes(argument)) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// The program's path has no escapes: it is quoted whole or not at all.
std::string QuotedPath(const std::string& path) {
  if (!path.empty() && path.front() != '"' && path.find_first_of(" \t") == std::string::npos) return path;
  return "\"" + path + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> arguments =
      SplitCommandLine(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size > 0 && arguments.empty()) std::abort();

  if (!arguments.empty()) {
    std::string again = QuotedPath(arguments[0]);
    for (size_t i = 1; i < arguments.size(); ++i) again += " " + Quoted(arguments[i]);
    if (SplitCommandLine(again) != arguments) std::abort();
  }

  QuietOs os;
  const std::vector<std::string> rest =
      arguments.empty() ? arguments : std::vector(arguments.begin() + 1, arguments.end());
  // Both systems' conventions for an empty command line.
  for (const TSaverMode withoutArguments : {smRun, smConfigure}) {
    IsLibrary = false;
    ParseCommandLine(rest, os, withoutArguments);
    if (SaverMode != smConfigure && SaverMode != smRun && SaverMode != smPreview && SaverMode != smChangePassword)
      std::abort();
    // The dialog always has an owner here: the named window or the foreground one.
    if (SaverMode == smConfigure && ForegroundAtStart == 0) std::abort();
    if (!IsLibrary) std::abort();
  }
  return 0;
}
