/*
 * Drains SDL's queue once a turn and turns its events into calls of Input's handlers, some
 * directly and others through window_. Poll takes the desktop's focus news first, then dispatches
 * until the queue is empty or a quit signal has come. Wait only sleeps until something is queued,
 * and leaves it there for the next Poll. Window events and closing are handled even with TakeInput
 * off; keys and the mouse are not.
 */
#include "platform/linux/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/linux/QuitSignal.h"
#include "platform/linux/SdlScreen.h"

namespace desktop {

namespace {
// A quit signal is seen within this time even when nothing else happens.
constexpr int64_t SignalCheckMs = 50;

// A handler may be left unset, and calling an empty std::function would throw.
void Call(const std::function<void()>& handler) {
  if (handler) handler();
}
}  // namespace

KeyMeaning KeyDownMeaning(const SDL_Keysym& key) {
  const SDL_Keycode code = key.sym;
  // Tested before the characters, so Alt with Enter is a system key and not '\r'.
  if ((key.mod & KMOD_ALT) || code == SDLK_LALT || code == SDLK_RALT || code == SDLK_F10) {
    return {KeyMeaning::SystemKey, 0};
  }
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {KeyMeaning::Character, ctrl ? '\n' : '\r'};
    case SDLK_BACKSPACE:
      return {KeyMeaning::Character, ctrl ? char(127) : '\b'};
    case SDLK_ESCAPE:
      return {KeyMeaning::Character, char(27)};
    default:
      break;
  }
  if (ctrl) {
    // Ctrl with a letter gives its control character: for C, 99 - 97 + 1 = 3.
    if (code >= SDLK_a && code <= SDLK_z) return {KeyMeaning::Character, char(code - SDLK_a + 1)};
    if (code == SDLK_LEFTBRACKET) return {KeyMeaning::Character, char(27)};
    if (code == SDLK_BACKSLASH) return {KeyMeaning::Character, char(28)};
    if (code == SDLK_RIGHTBRACKET) return {KeyMeaning::Character, char(29)};
  }
  return {};
}

bool TextReachesForm(uint16_t modifiers) { return (modifiers & (KMOD_CTRL | KMOD_ALT)) == 0; }

// The wake event has a registered type of its own, which Dispatch has no case for: it ends a Wait
// and does nothing else.
SdlEvents::SdlEvents(SdlScreen& screen) : screen_(screen), wakeEvent_(SDL_RegisterEvents(1)) { SDL_StartTextInput(); }

void SdlEvents::Poll() {
  window_.BeginTurn();
  if (const std::optional<bool> focused = screen_.FollowDesktop()) {
    if (*focused) {
      window_.FocusGained();
    } else {
      FocusLost();
    }
  }
  SDL_Event event;
  while (!QuitSignalled() && SDL_PollEvent(&event)) Dispatch(event);
  // Asked after the loop, which a quit signal leaves with events still queued. Input.Close may
  // already have been called for an event of this same turn, so its handler must bear being called
  // again.
  if (QuitSignalled() || (WindowDestroyed && WindowDestroyed())) Call(Input.Close);
}

bool SdlEvents::FocusComesBack() {
  SDL_Event waiting[64];
  // Peeking leaves the events queued, so the gain found here is still dispatched in its turn. On
  // an error count is -1, the loop does not run and the focus counts as lost.
  const int count = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (waiting[i].window.event == SDL_WINDOWEVENT_FOCUS_GAINED && screen_.Owns(waiting[i].window.windowID)) {
      return true;
    }
  }
  return false;
}

void SdlEvents::FocusLost() {
  if (screen_.FocusLossEnds()) {
    Call(Input.ExitRequest);
  } else {
    window_.FocusLost();
  }
}

void SdlEvents::Wait(int64_t timeoutMs) {
  // A negative timeout means no limit of the caller's. 200 becomes 50 and 20 stays 20, so Wait can
  // return early with nothing queued.
  const int64_t wait = timeoutMs < 0 ? SignalCheckMs : std::min(timeoutMs, SignalCheckMs);
  if (!QuitSignalled()) SDL_WaitEventTimeout(nullptr, int(wait));
}

void SdlEvents::Wake() {
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void SdlEvents::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Call(Input.Close);
      return;
    case SDL_WINDOWEVENT:
      if (!screen_.Owns(event.window.windowID)) return;
      switch (event.window.event) {
        // In the order they came, so that input after a change meets the
        // display in the state the change left it.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          window_.FocusGained();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Focus moving between our own windows is no change of activation.
          if (!FocusComesBack()) FocusLost();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          screen_.Repaint(event.window.windowID);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Call(Input.Close);
          break;
        default:
          break;
      }
      return;
    default:
      break;
  }
  if (!TakeInput) return;
  switch (event.type) {
    case SDL_KEYDOWN: {
      window_.KeyArrived();
      const KeyMeaning meaning = KeyDownMeaning(event.key.keysym);
      if (meaning.kind == KeyMeaning::SystemKey) {
        Call(Input.SysKeyDown);
      } else if (meaning.kind == KeyMeaning::Character && Input.KeyPress) {
        Input.KeyPress(meaning.character);
      }
      break;
    }
    // A text event carries no modifiers of its own, so SDL's present state is asked for them.
    case SDL_TEXTINPUT:
      window_.KeyArrived();
      // One key press gives one character; text of several (an input method's)
      // gives its first byte, which is an exit key like any other.
      if (event.text.text[0] != '\0' && TextReachesForm(uint16_t(SDL_GetModState())) && Input.KeyPress) {
        Input.KeyPress(event.text.text[0]);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      window_.ButtonDown();
      break;
    case SDL_MOUSEBUTTONUP:
      window_.ButtonUp();
      break;
    case SDL_MOUSEMOTION:
      window_.Moved();
      break;
    default:
      break;
  }
}

}  // namespace desktop
