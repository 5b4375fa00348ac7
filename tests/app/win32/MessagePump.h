// Message pumping for the Wine test programs, which stand in for the display
// settings and must answer the messages the saver sends their windows.
#pragma once

#include <windows.h>

// Waits for the process while answering the messages it sends our windows,
// as the display settings do; true when it ended within the time.
inline bool WaitForEnd(HANDLE process, DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  while (int(end - GetTickCount()) > 0) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// How long a wait may take before it counts as a failure: generous, for a
// machine busy with other work.
constexpr DWORD Deadline = 30000;

inline void Pump(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  while (int(end - GetTickCount()) > 0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// Pumps our messages until the condition holds or the deadline passes.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds = Deadline) {
  const DWORD end = GetTickCount() + milliseconds;
  for (;;) {
    if (condition()) return true;
    if (int(end - GetTickCount()) <= 0) return false;
    Pump(20);
  }
}
