// The thread's message queue as the application's event source.
#pragma once

#include <functional>

#include "platform/EventSource.h"
#include "platform/win32/Win32.h"

namespace win32 {

class MessageEvents : public EventSource {
 public:
  MessageEvents();
  ~MessageEvents() override;
  MessageEvents(const MessageEvents&) = delete;
  MessageEvents& operator=(const MessageEvents&) = delete;

  // Sees each message first; true when it has handled it (a dialog's keys).
  std::function<bool(MSG&)> PreTranslate;

  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override;

 private:
  HANDLE wake_;
};

}  // namespace win32
