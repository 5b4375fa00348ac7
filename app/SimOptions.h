// The simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SimEvent.h"

struct SimOptions {
  int64_t Frames = 600;
  std::optional<uint32_t> Seed;
  std::string RecordDir;         // empty: nothing recorded
  std::string TracePath;         // empty: no trace
  std::vector<SimEvent> Events;  // in the order given
  bool Help = false;
};

// FRAME:KIND[:ARG],... ; raises std::invalid_argument with a one-line message.
std::vector<SimEvent> ParseSimEvents(const std::string& script);

// Parses the arguments after the program name; raises std::invalid_argument
// with a one-line message for an unknown option or a bad value.
SimOptions ParseSimOptions(const std::vector<std::string>& args);

extern const char* const SimUsage;
