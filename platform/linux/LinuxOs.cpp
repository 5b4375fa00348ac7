/*
 * Answers window questions through the X connection, keeps the disabled and cursor states itself,
 * and separately hands whole pages of read-only data back to the kernel.
 */
#include "platform/linux/LinuxOs.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace desktop {

WindowHandle LinuxOs::GetForegroundWindow() { return x_ ? x_->ActiveWindow() : 0; }

bool LinuxOs::IsWindow(WindowHandle window) { return x_ && x_->Exists(window); }

bool LinuxOs::SetForegroundWindow(WindowHandle window) { return x_ && x_->Activate(window); }

bool LinuxOs::EnableWindow(WindowHandle window, bool enable) {
  // A window not seen before enters the map as false, so its first call answers that it was
  // enabled.
  const bool wasDisabled = disabled_[window];
  disabled_[window] = !enable;
  return wasDisabled;
}

int32_t LinuxOs::ShowCursor(bool show) {
  // A count, as the other system keeps it: the cursor shows while it is 0 or more.
  cursorCount_ += show ? 1 : -1;
  if (saverWindows_) saverWindows_->ShowCursor(cursorCount_ >= 0);
  return cursorCount_;
}

void LinuxOs::Beep() {
  if (x_) {
    x_->Bell();
  } else {
    std::fputc('\a', stderr);
  }
}

void ReleaseReadOnlyPages(std::span<const uint8_t> bytes) {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Rounded inwards, so that pages shared with neighbouring data stay: with 4096-byte pages, 10000
  // bytes at address 5000 give first 8192 and end 12288, one page.
  const uintptr_t first = (uintptr_t(bytes.data()) + page - 1) / page * page;
  const uintptr_t end = (uintptr_t(bytes.data()) + bytes.size()) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace desktop
