/*
 * Keeps the held inhibitors in the order they were added, so the one named is the oldest still
 * held; a release has to match both cookie and holder.
 */
#include "platform/idle/Inhibitors.h"

#include <algorithm>

namespace idle {

uint32_t Inhibitors::Add(const std::string& holder, const std::string& application, const std::string& reason) {
  // After four thousand million the numbers come round: skip 0 and those still held.
  while (next_ == 0 || Taken(next_)) ++next_;
  // With next_ at 4294967295 that cookie is handed out and next_ wraps to 0, which the loop skips
  // at the next call.
  const uint32_t cookie = next_++;
  held_.push_back({cookie, holder, application, reason});
  return cookie;
}

bool Inhibitors::Remove(uint32_t cookie, const std::string& holder) {
  const auto found = std::find_if(held_.begin(), held_.end(), [&](const Inhibitor& inhibitor) {
    return inhibitor.Cookie == cookie && inhibitor.Holder == holder;
  });
  if (found == held_.end()) return false;
  held_.erase(found);
  return true;
}

bool Inhibitors::RemoveHolder(const std::string& holder) {
  return std::erase_if(held_, [&](const Inhibitor& inhibitor) { return inhibitor.Holder == holder; }) > 0;
}

std::string Inhibitors::First() const {
  if (held_.empty()) return "";
  const Inhibitor& first = held_.front();
  // "Player" with the reason "video" gives "Player (video)"; with no reason, just "Player".
  return first.Application + (first.Reason.empty() ? "" : " (" + first.Reason + ")");
}

bool Inhibitors::Taken(uint32_t cookie) const {
  return std::any_of(held_.begin(), held_.end(),
                     [cookie](const Inhibitor& inhibitor) { return inhibitor.Cookie == cookie; });
}

}  // namespace idle
