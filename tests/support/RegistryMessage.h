// What the registry object raises, for the tests that drive it over each backend.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/Registry.h"

// The message of the registry exception the call raises.
inline std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return "(nothing raised)";
}
