// korvane-sim's event list: any text either parses or raises
// std::invalid_argument; what parses, written out again, parses the same.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/SimOptions.h"

namespace {

const char* KindName(SimEvent::Kind kind) {
  switch (kind) {
    case SimEvent::Key:
      return "key";
    case SimEvent::SysKey:
      return "syskey";
    case SimEvent::Down:
      return "down";
    case SimEvent::Up:
      return "up";
    case SimEvent::Move:
      return "move";
    case SimEvent::Tick:
      return "tick";
    case SimEvent::Deactivate:
      return "deactivate";
    case SimEvent::Activate:
      return "activate";
  }
  // No default above, so the compiler can warn about an unlisted kind; a value outside the enum
  // ends the run here.
  std::abort();
}

// Joins events with commas as frame:kind; only Key carries a third field, so Key at frame 3 with
// 'A' gives 3:key:\x41. No events give an empty string.
std::string Script(const std::vector<SimEvent>& events) {
  std::string script;
  for (const SimEvent& event : events) {
    if (!script.empty()) script += ',';
    script += std::to_string(event.Frame) + ':' + KindName(event.What);
    if (event.What == SimEvent::Key) {
      char escaped[8];
      // Through uint8_t a negative char stays two digits, e9 rather than ffffffe9, so the text and
      // its terminator take six of the eight bytes.
      std::snprintf(escaped, sizeof escaped, ":\\x%02x", unsigned(uint8_t(event.Character)));
      script += escaped;
    }
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<SimEvent> events;
  try {
    events = ParseSimEvents(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  for (const SimEvent& event : events)
    if (event.Frame < 1) std::abort();
  // Outside the try: a refusal of the rewritten script escapes and fails the run too.
  if (ParseSimEvents(Script(events)) != events) std::abort();
  return 0;
}
