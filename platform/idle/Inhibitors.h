// The inhibitors applications hold through org.freedesktop.ScreenSaver: a
// cookie for each, released by its holder, or all of a holder's at once when
// its connection goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace idle {

class Inhibitors {
 public:
  // first: the first cookie's number, for a look at the numbers coming round.
  explicit Inhibitors(uint32_t first = 1) : next_(first) {}

  // A cookie that no inhibitor holds, never 0 (which callers take for none).
  uint32_t Add(const std::string& holder, const std::string& application, const std::string& reason);
  // False for a cookie that is not the holder's.
  bool Remove(uint32_t cookie, const std::string& holder);
  // Every inhibitor of a holder whose connection has gone; false when it held none.
  bool RemoveHolder(const std::string& holder);

  bool Held() const { return !held_.empty(); }
  // "application (reason)" of the first one held, for the watcher's line.
  std::string First() const;

 private:
  struct Inhibitor {
    uint32_t Cookie;
    std::string Holder;
    std::string Application;
    std::string Reason;
  };
  bool Taken(uint32_t cookie) const;

  std::vector<Inhibitor> held_;
  uint32_t next_;
};

}  // namespace idle
