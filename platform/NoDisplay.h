// There is no display to show anything on: the one failure a mode reports
// before it has a window.
#pragma once

#include <stdexcept>

class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
