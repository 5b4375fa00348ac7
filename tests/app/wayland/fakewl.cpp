// A compositor for the tests that says what no real one says: outputs of any
// size and scale, layer sizes of any shape, a keymap sent with its exact
// length. It shows nothing; it takes every buffer at once and answers every
// frame at once. Options:
//   --socket NAME          the socket in $XDG_RUNTIME_DIR
//   --mode WxH             the output's current mode (1920x1080)
//   --scale N              the output's scale (1)
//   --configure WxH        the layer surfaces' size (the mode over the scale)
//   --no-viewporter        no stretched buffers (and no subsurfaces)
//   --keymap-exact         the keymap's size without a NUL, and more text after it in the file
// Lines on stdin: "key CODE" (a press and release of the kernel's key code on
// the surface with the focus). On stdout: "ready"; "keyboard" when the client
// takes one; "focus" when its surface has the keyboard; "commit WxH" for each
// buffer committed; "done" after each line of stdin.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "viewporter-server-protocol.h"
#include "wlr-layer-shell-unstable-v1-server-protocol.h"

namespace {

// Filled by main while it reads the arguments, before the event loop starts; the handlers only
// read it afterwards.
struct Options {
  const char* socket = "korvane-fake";
  int32_t modeWidth = 1920, modeHeight = 1080, scale = 1;
  // Negative means not given, and SurfaceCommit then works the size out from the mode. Zero counts
  // as given, so "--configure 0x0" really sends 0x0. The wide type lets sizes up to the protocol's
  // unsigned 32 bits through, beyond what int32_t holds.
  long long configureWidth = -1, configureHeight = -1;
  bool viewporter = true;
  bool keymapExact = false;
} options;

wl_display* display = nullptr;
// Keyboards of all clients together. GetKeyboard adds and KeyboardGone removes, so no destroyed
// resource stays in the list.
std::vector<wl_resource*> keyboards;
wl_resource* focused = nullptr;  // the surface the keyboard entered
// One counter for configure, enter and key events, raised before each use, so the first serial
// sent is 1.
uint32_t serial = 0;
// Held without a terminating NUL; SendKeymap decides whether to add one.
std::string keymapText;

// Flushes after each line because stdout to a pipe is block buffered, and a test waiting for the
// line would hang.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Destroying the resource also runs its destroy callback (SurfaceGone, LayerGone, KeyboardGone),
// so a client's request and its disconnection clean up by the same path.
void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// Requests that need no answer still need a function: libwayland aborts when a request arrives for
// a null slot in the table.
void Ignore(wl_client*, wl_resource*) {}
void IgnoreInts(wl_client*, wl_resource*, int32_t, int32_t) {}
void IgnoreRect(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void IgnoreUint(wl_client*, wl_resource*, uint32_t) {}
void IgnoreInt(wl_client*, wl_resource*, int32_t) {}
void IgnoreResource(wl_client*, wl_resource*, wl_resource*) {}

// ---- Surfaces ---------------------------------------------------------------

struct Surface {
  wl_resource* resource = nullptr;
  wl_resource* pending = nullptr;
  bool attached = false;
  // Callbacks asked for and not yet answered; the next commit answers them and FrameGone takes
  // them out.
  std::vector<wl_resource*> frames;
  wl_resource* layer = nullptr;
  // Set by the first commit made with a layer surface, so that the configure goes out once and not
  // on each commit.
  bool configured = false;
};

// Runs for every destroyed callback, including those SurfaceCommit destroys. The user data is null
// when the surface went first.
void FrameGone(wl_resource* resource) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  if (surface) std::erase(surface->frames, resource);
}

// Only remembers the buffer; nothing happens to it before the commit. A second attach replaces the
// first, and a null buffer means there is nothing to report.
void SurfaceAttach(wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  surface->pending = buffer;
  surface->attached = true;
}

void SurfaceFrame(wl_client* client, wl_resource* resource, uint32_t id) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  // The null table is fine because wl_callback has no requests; what matters here is FrameGone.
  wl_resource_set_implementation(callback, nullptr, surface, FrameGone);
  surface->frames.push_back(callback);
}

// Handles the first configure, then the buffer, then the frame callbacks. The callbacks are
// answered even when the commit brings no buffer.
void SurfaceCommit(wl_client*, wl_resource* resource) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  // A layer surface's client first commits without a buffer and waits for this configure before it
  // draws.
  if (surface->layer && !surface->configured) {
    surface->configured = true;
    // Guards the divisions below against "--scale 0", or a value strtol reads as 0.
    const int32_t scale = options.scale > 0 ? options.scale : 1;
    // Whole-number division: 1920x1080 at scale 2 gives 960x540, and a width of 1366 at scale 4
    // gives 341.
    const long long width = options.configureWidth >= 0 ? options.configureWidth : options.modeWidth / scale;
    const long long height = options.configureHeight >= 0 ? options.configureHeight : options.modeHeight / scale;
    zwlr_layer_surface_v1_send_configure(surface->layer, ++serial, uint32_t(width), uint32_t(height));
  }
  if (surface->attached && surface->pending) {
    // Null for a buffer that is not shared memory; that one is released without a "commit" line.
    if (wl_shm_buffer* buffer = wl_shm_buffer_get(surface->pending)) {
      // The size is in the buffer's own pixels, with no scale or viewport applied.
      Say("commit " + std::to_string(wl_shm_buffer_get_width(buffer)) + "x" +
          std::to_string(wl_shm_buffer_get_height(buffer)));
    }
    // Taken at once: nothing is shown.
    wl_buffer_send_release(surface->pending);
    // The first layer surface to commit a buffer gets the focus and keeps it until it is
    // destroyed. Plain surfaces and subsurfaces never take it.
    if (surface->layer && !focused) {
      focused = surface->resource;
      wl_array keys;
      // Left empty: no key is held down when the keyboard enters.
      wl_array_init(&keys);
      for (wl_resource* keyboard : keyboards) {
        // The enter event names the surface, an object that exists only for its own client, so
        // other clients' keyboards are passed over.
        if (wl_resource_get_client(keyboard) == wl_resource_get_client(resource)) {
          wl_keyboard_send_enter(keyboard, ++serial, resource, &keys);
          Say("focus");
        }
      }
      wl_array_release(&keys);
    }
  }
  // Without this reset, a later commit with no new attach would report and release the same buffer
  // again.
  surface->attached = false;
  surface->pending = nullptr;
  // Loops over a copy, because destroying a callback runs FrameGone, which erases from
  // surface->frames and would invalidate the iterators.
  for (wl_resource* callback : std::vector<wl_resource*>(surface->frames)) {
    wl_callback_send_done(callback, 0);
    wl_resource_destroy(callback);
  }
}

void SurfaceGone(wl_resource* resource) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  // Callbacks and the layer surface can outlive the surface, for instance while a client's
  // resources are torn down. With null user data, FrameGone and LayerGone leave the deleted
  // Surface alone.
  for (wl_resource* callback : surface->frames) wl_resource_set_user_data(callback, nullptr);
  if (surface->layer) wl_resource_set_user_data(surface->layer, nullptr);
  // Frees the focus for the next layer surface that commits a buffer.
  if (focused == resource) focused = nullptr;
  delete surface;
}

// Filled by position, so the entries must follow the order of the requests in the generated
// struct. Several share a signature, and swapping those would still compile.
const struct wl_surface_interface SurfaceImplementation {
  DestroyResource, SurfaceAttach, IgnoreRect, SurfaceFrame, IgnoreResource, IgnoreResource, SurfaceCommit, IgnoreInt,
      IgnoreInt, IgnoreRect, IgnoreInts
};
const struct wl_region_interface RegionImplementation { DestroyResource, IgnoreRect, IgnoreRect };

// The new Surface belongs to its resource, and SurfaceGone deletes it.
void CreateSurface(wl_client* client, wl_resource* resource, uint32_t id) {
  auto* surface = new Surface;
  surface->resource = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(surface->resource, &SurfaceImplementation, surface, SurfaceGone);
}

void CreateRegion(wl_client* client, wl_resource* resource, uint32_t id) {
  wl_resource* region = wl_resource_create(client, &wl_region_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(region, &RegionImplementation, nullptr, nullptr);
}

const struct wl_compositor_interface CompositorImplementation { CreateSurface, CreateRegion };

// ---- Subsurfaces and stretching: taken, never shown -------------------------

const struct wl_subsurface_interface SubsurfaceImplementation {
  DestroyResource, IgnoreInts, IgnoreResource, IgnoreResource, Ignore, Ignore
};

// Links nothing to the parent. The child stays an ordinary Surface, so its buffers are still
// reported and released by SurfaceCommit.
void GetSubsurface(wl_client* client, wl_resource* resource, uint32_t id, wl_resource*, wl_resource*) {
  wl_resource* subsurface = wl_resource_create(client, &wl_subsurface_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(subsurface, &SubsurfaceImplementation, nullptr, nullptr);
}

const struct wl_subcompositor_interface SubcompositorImplementation { DestroyResource, GetSubsurface };

void SetSource(wl_client*, wl_resource*, wl_fixed_t, wl_fixed_t, wl_fixed_t, wl_fixed_t) {}
const struct wp_viewport_interface ViewportImplementation { DestroyResource, SetSource, IgnoreInts };

// Source and destination sizes are dropped, so a stretched buffer is reported at its unstretched
// size.
void GetViewport(wl_client* client, wl_resource* resource, uint32_t id, wl_resource*) {
  wl_resource* viewport = wl_resource_create(client, &wp_viewport_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(viewport, &ViewportImplementation, nullptr, nullptr);
}

const struct wp_viewporter_interface ViewporterImplementation { DestroyResource, GetViewport };

// ---- Layer shell ------------------------------------------------------------

void IgnoreSize(wl_client*, wl_resource*, uint32_t, uint32_t) {}
void IgnoreMargin(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
// The size, anchor and margins a client asks for have no effect on the configure, and its
// acknowledgement is not checked.
const struct zwlr_layer_surface_v1_interface LayerSurfaceImplementation {
  IgnoreSize, IgnoreUint, IgnoreInt, IgnoreMargin, IgnoreUint, IgnoreResource, IgnoreUint, DestroyResource, IgnoreUint
};

void LayerGone(wl_resource* resource) {
  if (auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource))) surface->layer = nullptr;
}

// Sends no configure itself; it sets surface->layer, and the next commit does the rest. The
// output, layer and namespace asked for are ignored.
void GetLayerSurface(wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surfaceResource, wl_resource*,
                     uint32_t, const char*) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(surfaceResource));
  surface->layer = wl_resource_create(client, &zwlr_layer_surface_v1_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(surface->layer, &LayerSurfaceImplementation, surface, LayerGone);
}

const struct zwlr_layer_shell_v1_interface LayerShellImplementation { GetLayerSurface, DestroyResource };

// ---- Seat ---------------------------------------------------------------------

void KeyboardGone(wl_resource* resource) { std::erase(keyboards, resource); }

const struct wl_keyboard_interface KeyboardImplementation { DestroyResource };

void SendKeymap(wl_resource* keyboard) {
  // The text, then (with --keymap-exact) more that is no part of it and no NUL.
  std::string file = keymapText;
  // For a text of 1000 bytes the announced size is 1001, NUL included. With --keymap-exact it is
  // 1000, while the file holds 9192 bytes, so a client that reads on to a NUL runs into the
  // filler.
  uint32_t size = uint32_t(file.size()) + 1;
  if (options.keymapExact) {
    size = uint32_t(file.size());
    file += std::string(8192, '@');
  } else {
    file.push_back('\0');
  }
  const int fd = memfd_create("fake-keymap", MFD_CLOEXEC);
  // A short write counts as a failure too, since the client would get a truncated keymap.
  if (fd < 0 || write(fd, file.data(), file.size()) != ssize_t(file.size())) {
    std::perror("fakewl: keymap");
    std::exit(1);
  }
  wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
  // libwayland duplicates the descriptor when it queues the event, so ours can be closed at once.
  close(fd);
}

void GetKeyboard(wl_client* client, wl_resource* resource, uint32_t id) {
  wl_resource* keyboard = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(keyboard, &KeyboardImplementation, nullptr, KeyboardGone);
  keyboards.push_back(keyboard);
  SendKeymap(keyboard);
  // Older clients do not know this event. A rate of 0 turns key repeat off, so each "key" line
  // gives one press.
  if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION) {
    wl_keyboard_send_repeat_info(keyboard, 0, 0);
  }
  Say("keyboard");
}

void SetCursor(wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {}
const struct wl_pointer_interface PointerImplementation { SetCursor, DestroyResource };

void GetPointer(wl_client* client, wl_resource* resource, uint32_t id) {
  wl_resource* pointer = wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(pointer, &PointerImplementation, nullptr, nullptr);
}

// The seat does not announce touch, so a client that asks anyway gets a fatal error.
void GetTouch(wl_client* client, wl_resource*, uint32_t) { wl_client_post_no_memory(client); }

const struct wl_seat_interface SeatImplementation { GetPointer, GetKeyboard, GetTouch, DestroyResource };

// ---- Output -------------------------------------------------------------------

const struct wl_output_interface OutputImplementation { DestroyResource };

// ---- Globals --------------------------------------------------------------------

template <const auto* Implementation>
void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
  // Global passed the interface as the data; it tells below which events the new resource needs.
  const auto* interface = static_cast<const wl_interface*>(data);
  wl_resource* resource = wl_resource_create(client, interface, int(version), id);
  wl_resource_set_implementation(resource, Implementation, nullptr, nullptr);
  if (interface == &wl_seat_interface) {
    wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
  } else if (interface == &wl_output_interface) {
    wl_output_send_geometry(resource, 0, 0, 600, 340, WL_OUTPUT_SUBPIXEL_UNKNOWN, "fake", "fake",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, options.modeWidth, options.modeHeight, 60000);
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(resource, options.scale);
    // Must come last: it tells the client that the geometry, mode and scale above belong together.
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(resource);
  }
}

template <const auto* Implementation>
void Global(const wl_interface* interface, int version) {
  // The cast is only for the void* parameter; Bind turns it back to const and does not write to
  // it.
  wl_global_create(display, interface, version, const_cast<wl_interface*>(interface), Bind<Implementation>);
}

int Command(int fd, uint32_t, void*) {
  // Keeps an unfinished line between calls: "key 1\nke" followed by "y 2\n" gives two whole
  // commands.
  static std::string pending;
  char chunk[256];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  // End of input or a read error stops the compositor, so a test can end it by closing its stdin.
  if (got <= 0) {
    wl_display_terminate(display);
    return 0;
  }
  pending.append(chunk, size_t(got));
  for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
    const std::string line = pending.substr(0, end);
    unsigned key = 0;
    if (std::sscanf(line.c_str(), "key %u", &key) == 1) {
      for (wl_resource* keyboard : keyboards) {
        wl_keyboard_send_key(keyboard, ++serial, 0, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_keyboard_send_key(keyboard, ++serial, 10, key, WL_KEYBOARD_KEY_STATE_RELEASED);
      }
    } else {
      std::fprintf(stderr, "fakewl: no command '%s'\n", line.c_str());
    }
    // Sends the key events out before "done" is printed; otherwise they would wait until control
    // returns to the event loop.
    wl_display_flush_clients(display);
    Say("done");
  }
  return 0;
}

// Needs both numbers: "800x600" passes, "800" does not.
bool Size(const char* text, long long& width, long long& height) {
  return std::sscanf(text, "%lldx%lld", &width, &height) == 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    long long width = 0, height = 0;
    if (option == "--socket") {
      options.socket = value;
      ++i;
    } else if (option == "--mode" && Size(value, width, height)) {
      options.modeWidth = int32_t(width);
      options.modeHeight = int32_t(height);
      ++i;
    } else if (option == "--scale") {
      options.scale = int32_t(std::strtol(value, nullptr, 10));
      ++i;
    } else if (option == "--configure" && Size(value, options.configureWidth, options.configureHeight)) {
      ++i;
    } else if (option == "--no-viewporter") {
      options.viewporter = false;
    } else if (option == "--keymap-exact") {
      options.keymapExact = true;
    } else {
      // Also reached by --mode or --configure with a malformed size, because their branches
      // require Size to succeed.
      std::fprintf(stderr, "fakewl: no option %s\n", option.c_str());
      return 2;
    }
  }
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  // A failed context also ends up as a null keymap, so one check covers both.
  xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!keymap) {
    std::fputs("fakewl: no keymap\n", stderr);
    return 1;
  }
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  keymapText = text;
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);

  display = wl_display_create();
  // A client may connect from here on, but it is not served before wl_display_run, when all the
  // globals exist.
  if (wl_display_add_socket(display, options.socket) != 0) {
    std::perror("fakewl: socket");
    return 1;
  }
  wl_display_init_shm(display);
  // The number is the highest version a client may bind. Raising one means handling the requests
  // and events that version adds.
  Global<&CompositorImplementation>(&wl_compositor_interface, 4);
  if (options.viewporter) {
    Global<&SubcompositorImplementation>(&wl_subcompositor_interface, 1);
    Global<&ViewporterImplementation>(&wp_viewporter_interface, 1);
  }
  Global<&LayerShellImplementation>(&zwlr_layer_shell_v1_interface, 4);
  Global<&SeatImplementation>(&wl_seat_interface, 5);
  Global<&OutputImplementation>(&wl_output_interface, 2);
  wl_event_loop_add_fd(wl_display_get_event_loop(display), STDIN_FILENO, WL_EVENT_READABLE, Command, nullptr);
  // Said only once the socket and globals are in place, so a test can start its client on seeing
  // it.
  Say("ready");
  wl_display_run(display);
  // Clients go first, so that their resources' destroy callbacks run while the display still
  // exists.
  wl_display_destroy_clients(display);
  wl_display_destroy(display);
  return 0;
}
