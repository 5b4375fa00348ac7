#include "platform/wayland/SeatInput.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace wayland {

namespace {
// Empty, but needed: libwayland ends the program when an event meets a null listener entry.
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisSteps(void*, wl_pointer*, uint32_t, int32_t) {}
int64_t NowMs() {
  timespec now{};
  // The monotonic clock does not jump when the system's time is set, which would stall or flood
  // the repeats.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}  // namespace

SeatInput::SeatInput(Connection& connection) : connection_(connection), xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  connection.SeatChanged = [this] { Follow(); };
  // The seat may have told its capabilities already, in which case no change would announce them.
  Follow();
}

SeatInput::~SeatInput() {
  // The function holds a pointer to this object, so it goes first; the connection must still exist
  // here.
  connection_.SeatChanged = nullptr;
  DropKeyboard();
  DropPointer();
  xkb_context_unref(xkb_);
}

void SeatInput::Follow() {
  wl_seat* seat = connection_.Seat();
  const uint32_t capabilities = seat ? connection_.SeatCapabilities() : 0;
  // A keyboard that comes after the focus still brings its keys: the
  // compositor tells it where the focus is as it comes.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
    static const wl_keyboard_listener listener{Keymap, KeyboardEnter, KeyboardLeave, KeyEvent, Modifiers, RepeatInfo};
    keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard_, &listener, this);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_) {
    DropKeyboard();
    // A keyboard that goes (one that sleeps, or is unplugged) takes the focus
    // with it, but no keys can go anywhere else: that is no deactivation, and
    // the scene runs on for the pointer to end it.
    Events.push_back({InputEvent::FocusIn});
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
    static const wl_pointer_listener listener{PointerEnter,     PointerLeave,    PointerMotion,     PointerButton,
                                              PointerAxis,      PointerFrame,    PointerAxisSource, PointerAxisStop,
                                              PointerAxisSteps, PointerAxisSteps};
    pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(pointer_, &listener, this);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
    DropPointer();
  }
}

void SeatInput::RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  static_cast<SeatInput*>(data)->repeat_.SetRate(rate, delay);
}

void SeatInput::RepeatDue() {
  repeat_.TypeDue(NowMs(), [this](const KeyMeaning& meaning) { Events.push_back({InputEvent::Key, meaning}); });
}

int64_t SeatInput::MsUntilRepeat() const { return repeat_.MsUntilNext(NowMs()); }

void SeatInput::DropKeyboard() {
  repeat_.Stop();
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  keyboard_ = nullptr;
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
}

void SeatInput::DropPointer() {
  if (pointer_) wl_pointer_destroy(pointer_);
  pointer_ = nullptr;
}

void SeatInput::Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto* self = static_cast<SeatInput*>(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  // Past the file's end a mapping gives no bytes but SIGBUS.
  struct stat file {};
  if (size == 0 || fstat(fd, &file) != 0 || uint64_t(file.st_size) < size) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  // Only the length the compositor sent: the text need not end in a NUL,
  // and what follows it in the file is no part of it.
  const auto* chars = static_cast<const char*>(text);
  const size_t length = chars[size - 1] == '\0' ? size - 1 : size;
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(self->xkb_, chars, length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (!keymap) return;
  // A virtual keyboard sends a new keymap whenever it needs other keys.
  if (self->state_) xkb_state_unref(self->state_);
  if (self->keymap_) xkb_keymap_unref(self->keymap_);
  self->keymap_ = keymap;
  self->state_ = xkb_state_new(keymap);
}

void SeatInput::KeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
  static_cast<SeatInput*>(data)->Events.push_back({InputEvent::FocusIn});
}

void SeatInput::KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
  auto* self = static_cast<SeatInput*>(data);
  self->repeat_.Stop();
  self->Events.push_back({InputEvent::FocusOut});
}

void SeatInput::KeyEvent(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  auto* self = static_cast<SeatInput*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    self->repeat_.Release(key);
    return;
  }
  if (!self->state_) return;
  // The keymap's codes are the kernel's plus 8, as on X.
  const xkb_keycode_t code = key + 8;
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(self->state_, code);
  const uint32_t text = xkb_state_key_get_utf32(self->state_, code);
  const auto held = [self](const char* modifier) {
    return xkb_state_mod_name_is_active(self->state_, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  const KeyMeaning meaning = KeyPressMeaning(keysym, text, held(XKB_MOD_NAME_CTRL), held(XKB_MOD_NAME_ALT));
  self->Events.push_back({InputEvent::Key, meaning});
  // Windows repeats a held key's character; the speed keys are the ones that show it.
  if (meaning.kind == KeyMeaning::Character && xkb_keymap_key_repeats(self->keymap_, code)) {
    self->repeat_.Press(key, meaning, NowMs());
  } else {
    self->repeat_.Stop();
  }
}

void SeatInput::Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group) {
  auto* self = static_cast<SeatInput*>(data);
  // The compositor sends the whole modifier state, so KeyEvent does not feed key presses into
  // state_ itself.
  if (self->state_) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

void SeatInput::PointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface*, int32_t, int32_t) {
  // No cursor over the saver.
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

void SeatInput::PointerMotion(void* data, wl_pointer*, uint32_t, int32_t, int32_t) {
  static_cast<SeatInput*>(data)->Events.push_back({InputEvent::Moved});
}

void SeatInput::PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  static_cast<SeatInput*>(data)->Events.push_back(
      {state == WL_POINTER_BUTTON_STATE_PRESSED ? InputEvent::ButtonDown : InputEvent::ButtonUp});
}

}  // namespace wayland
