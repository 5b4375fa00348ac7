/*
 * Types a held key's overdue repeats and tells how long until the next.
 */
#include "platform/wayland/KeyRepeat.h"

#include <algorithm>

namespace wayland {

void KeyRepeat::TypeDue(int64_t nowMs, const std::function<void(const KeyMeaning&)>& type) {
  while (held_ && rate_ > 0 && nowMs >= held_->due) {
    type(held_->meaning);
    // 25 a second steps 40 ms; above 1000 the division gives 0, which could loop forever.
    held_->due += std::max(1000 / rate_, 1);
  }
}

int64_t KeyRepeat::MsUntilNext(int64_t nowMs) const {
  if (!held_ || rate_ <= 0) return -1;
  return std::max<int64_t>(held_->due - nowMs, 0);
}

}  // namespace wayland
