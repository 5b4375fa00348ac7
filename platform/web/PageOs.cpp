/*
 * Counts cursor shows against hides: two hides from 0 give -2 and need two shows.
 */
#include "platform/web/PageOs.h"

#include "platform/web/Browser.h"

namespace web {

int32_t PageOs::ShowCursor(bool show) {
  cursorCount_ += show ? 1 : -1;
  browser::SetCursorHidden(cursorCount_ < 0);
  return cursorCount_;
}

void PageOs::NewProgram() {
  cursorCount_ = 0;
  browser::SetCursorHidden(false);
}

}  // namespace web
