// One saver at a time in the session: the slot is a named mutex that the
// running saver holds until it ends.
#pragma once

#include "platform/win32/Win32.h"

namespace win32 {

class SaverSlot {
 public:
  SaverSlot();
  ~SaverSlot();
  SaverSlot(const SaverSlot&) = delete;
  SaverSlot& operator=(const SaverSlot&) = delete;

  // False when another saver of this session holds the slot.
  bool Taken() const { return taken_; }

 private:
  HANDLE mutex_ = nullptr;
  bool taken_ = true;
};

}  // namespace win32
