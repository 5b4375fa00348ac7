// A pointer device for the tests, made through the compositor's virtual
// pointer protocol and driven by lines on stdin: "move DX DY", "press",
// "release". It says "ready" once the device exists, "done" after each line
// the compositor has handled.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// Global fills the seat and manager pointers while main waits in its first round trip, so nothing
// may use them earlier. After that, main makes one pointer and turns each input line into one
// request, closed by a frame and a round trip. End of input destroys the pointer and exits with 0;
// an unknown command or an empty line exits with 1.
constexpr uint32_t LeftButton = 0x110;  // BTN_LEFT

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

// Keeps the first seat announced, whatever number follow, and binds both interfaces at version 1.
void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fputs("vpointer: no compositor\n", stderr);
    return 1;
  }
  const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
  wl_display_roundtrip(display);
  if (!manager) {
    std::fputs("vpointer: the compositor offers no virtual pointers\n", stderr);
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  wl_display_roundtrip(display);
  std::puts("ready");
  // Through a pipe stdout is buffered, so without the flush a waiting reader would not see the
  // line.
  std::fflush(stdout);
  uint32_t time = 0;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    // Event times are made up, in milliseconds: the first line gets 10, the second 20.
    time += 10;
    if (command == "move") {
      double dx = 0, dy = 0;
      // A missing number counts as 0, so "move 5" moves by 5 and 0.
      words >> dx >> dy;
      zwlr_virtual_pointer_v1_motion(pointer, time, wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    } else if (command == "press" || command == "release") {
      zwlr_virtual_pointer_v1_button(
          pointer, time, LeftButton,
          command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      std::fprintf(stderr, "vpointer: no command %s\n", command.c_str());
      return 1;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    // Returns once the compositor has processed the requests above, which is what "done" promises;
    // negative means the connection failed.
    if (wl_display_roundtrip(display) < 0) return 1;
    std::puts("done");
    std::fflush(stdout);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_disconnect(display);
  return 0;
}
