#include "platform/win32/SaverSlot.h"

namespace win32 {

SaverSlot::SaverSlot() {
  // "Local\" is the session's own namespace: another user's saver is no rival.
  mutex_ = CreateMutexW(nullptr, FALSE, L"Local\\KORVANE.scr saver");
  // Without a mutex there is no telling, and the saver runs.
  taken_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

SaverSlot::~SaverSlot() {
  if (mutex_) CloseHandle(mutex_);
}

}  // namespace win32
