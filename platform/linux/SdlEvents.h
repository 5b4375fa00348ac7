// The saver window's events from SDL, turned into what the form's handlers
// expect of the other system's messages.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/EventSource.h"
#include "platform/SaverInput.h"
#include "platform/WindowInput.h"

struct SDL_Keysym;
union SDL_Event;

namespace desktop {

class SdlScreen;

// What a key press means to the form.
struct KeyMeaning {
  enum Kind { Nothing, Character, SystemKey };
  Kind kind = Nothing;
  char character = 0;
  friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// The meaning of a key going down. Characters that arrive as text input
// (letters, digits, punctuation, Space, the keypad's '-') are not among them:
// only those the text input leaves out (Enter, Backspace, Esc, Ctrl with a
// letter). Alt with anything, and F10, are system keys.
KeyMeaning KeyDownMeaning(const SDL_Keysym& key);
// Whether text typed while these modifiers are held reaches the form: not with
// Ctrl or Alt, whose keys KeyDownMeaning answers for.
bool TextReachesForm(uint16_t modifiers);

class SdlEvents : public EventSource {
 public:
  explicit SdlEvents(SdlScreen& screen);

  SaverInput Input;
  // Off for a window owned by another program, which owns the input too.
  bool TakeInput = true;
  // Whether another program has destroyed the window, where the owner can
  // tell (SDL cannot): that closes it.
  std::function<bool()> WindowDestroyed;

  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override;

 private:
  void Dispatch(const SDL_Event& event);
  // Whether a focus event waiting in the queue gives one of our windows the focus.
  bool FocusComesBack();
  // The focus left the saver's windows: the scene stops, or the saver ends
  // where keys would now reach the window that took it.
  void FocusLost();

  SdlScreen& screen_;
  uint32_t wakeEvent_;
  WindowInput window_{Input};
};

}  // namespace desktop
