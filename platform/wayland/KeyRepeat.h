// A key held down types again, as the keyboard's settings say: Wayland leaves
// the repeating to the client.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/KeyMeaning.h"

namespace wayland {

class KeyRepeat {
 public:
  // Repeats a second (0 or less: none) and the delay before the first, as the compositor says.
  void SetRate(int32_t perSecond, int32_t delayMs) {
    rate_ = perSecond;
    delay_ = delayMs;
  }
  // Times in milliseconds of the monotonic clock.
  void Press(uint32_t key, const KeyMeaning& meaning, int64_t nowMs) { held_ = Held{key, meaning, nowMs + delay_}; }
  void Release(uint32_t key) {
    if (held_ && held_->key == key) held_.reset();
  }
  void Stop() { held_.reset(); }
  // Types once for each repeat due by now.
  void TypeDue(int64_t nowMs, const std::function<void(const KeyMeaning&)>& type);
  // Milliseconds until the next repeat; negative for none.
  int64_t MsUntilNext(int64_t nowMs) const;

 private:
  int32_t rate_ = 25, delay_ = 600;
  struct Held {
    uint32_t key;
    KeyMeaning meaning;
    int64_t due;
  };
  std::optional<Held> held_;
};

}  // namespace wayland
