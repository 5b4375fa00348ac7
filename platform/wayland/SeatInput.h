// The seat's keyboard and pointer, as they come and go, turned into the
// input the form takes; kept in order until the message loop looks.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/KeyMeaning.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/KeyRepeat.h"

struct wl_array;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace wayland {

struct InputEvent {
  enum Kind { Key, ButtonDown, ButtonUp, Moved, FocusIn, FocusOut };
  Kind kind;
  KeyMeaning key{};  // for Key
};

class SeatInput {
 public:
  // Without a seat (a compositor may have none) nothing ever arrives.
  explicit SeatInput(Connection& connection);
  ~SeatInput();
  SeatInput(const SeatInput&) = delete;
  SeatInput& operator=(const SeatInput&) = delete;

  std::deque<InputEvent> Events;

  // A key held down types again, as the keyboard's settings say: the
  // repeats due by now join Events.
  void RepeatDue();
  // Milliseconds until the next repeat; negative for none.
  int64_t MsUntilRepeat() const;

 private:
  // Takes the keyboard and pointer the seat has now, lets go of those it lost.
  void Follow();
  static void Keymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size);
  static void KeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*);
  static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*);
  static void KeyEvent(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state);
  static void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                        uint32_t group);
  static void PointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface*, int32_t, int32_t);
  static void PointerMotion(void* data, wl_pointer*, uint32_t, int32_t, int32_t);
  static void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state);
  static void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);
  void DropKeyboard();
  void DropPointer();

  Connection& connection_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* xkb_;
  // Until the keyboard has sent its keymap, keys mean nothing.
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  KeyRepeat repeat_;
};

}  // namespace wayland
