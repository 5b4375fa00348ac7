#include "app/SimOptions.h"

#include <charconv>
#include <stdexcept>

const char* const SimUsage =
    "usage: korvane-sim [--frames N] [--seed S] [--record DIR] [--help]\n"
    "  --frames N    frame steps to run after the set-up (default 600)\n"
    "  --seed S      seed the random generator with S, S+1, ... instead of the clock\n"
    "  --record DIR  write each flipped page as DIR/frame-NNNNNN.png (8-bit, its palette)\n";

namespace {

template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number min) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min) {
    throw std::invalid_argument("korvane-sim: bad value for " + option + ": '" + text + "'");
  }
  return value;
}

}  // namespace

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument("korvane-sim: " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
    } else if (arg == "--frames") {
      options.Frames = ParseNumber<int64_t>(arg, value(), 0);
    } else if (arg == "--seed") {
      options.Seed = ParseNumber<uint32_t>(arg, value(), 0);
    } else if (arg == "--record") {
      options.RecordDir = value();
      if (options.RecordDir.empty()) throw std::invalid_argument("korvane-sim: --record needs a folder");
    } else {
      throw std::invalid_argument("korvane-sim: unknown option '" + arg + "' (see --help)");
    }
  }
  return options;
}
