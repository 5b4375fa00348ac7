/*
 * Poll empties the thread's message queue without blocking, and Wait sleeps until input arrives,
 * the time runs out or Wake signals the event.
 */
#include "platform/win32/MessageEvents.h"

#include <algorithm>

namespace win32 {

// Auto-reset: a Wake that comes before Wait is kept, and ends just one Wait.
MessageEvents::MessageEvents() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MessageEvents::~MessageEvents() { CloseHandle(wake_); }

void MessageEvents::Poll() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The application ends by Terminate, not by a quit message.
    if (message.message == WM_QUIT) continue;
    if (PreTranslate && PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void MessageEvents::Wait(int64_t timeoutMs) {
  const DWORD timeout = timeoutMs < 0 ? INFINITE : DWORD(std::min<int64_t>(timeoutMs, INFINITE - 1));
  MsgWaitForMultipleObjects(1, &wake_, FALSE, timeout, QS_ALLINPUT);
}

void MessageEvents::Wake() { SetEvent(wake_); }

}  // namespace win32
