// The hack's options: any arguments (one per line; the first line stands for
// $XSCREENSAVER_WINDOW) either are refused as malformed or give options that
// hold together, and what is left for the usual command line holds none of them
// (nor, on a hack's command line, anything with a dash).
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/HackOptions.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Whether part is what is left of whole after taking some elements out.
bool Within(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t next = 0;
  for (const std::string& element : whole) {
    if (next < part.size() && part[next] == element) ++next;
  }
  return next == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = Lines(std::string(reinterpret_cast<const char*>(data), size));
  const std::string environment = arguments.front();
  arguments.erase(arguments.begin());

  HackOptions options;
  try {
    options = ParseHackOptions(arguments, environment.c_str());
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (options.OwnWindow && !options.InWindow) std::abort();
  if (options.Window != 0 && !options.InWindow) std::abort();
  if (options.InWindow && !options.Speed) std::abort();
  if (options.Speed && (*options.Speed < 0 || *options.Speed > 5)) std::abort();
  if (!Within(options.Rest, arguments)) std::abort();
  // A hack's command line keeps no argument with a dash: it is an option, or refused.
  for (const std::string& argument : options.Rest) {
    if (options.InWindow && argument.starts_with('-')) std::abort();
  }

  const HackOptions again = ParseHackOptions(options.Rest, nullptr);
  if (again.Rest != options.Rest || again.InWindow || again.Speed || again.Help || again.Version) std::abort();
  return 0;
}
