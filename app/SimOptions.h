// The simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SimOptions {
  int64_t Frames = 600;
  std::optional<uint32_t> Seed;
  std::string RecordDir;  // empty: nothing recorded
  bool Help = false;
};

// Parses the arguments after the program name; raises std::invalid_argument
// with a one-line message for an unknown option or a bad value.
SimOptions ParseSimOptions(const std::vector<std::string>& args);

extern const char* const SimUsage;
