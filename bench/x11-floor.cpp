// bench_x11_floor: the floor of showing the page on the X screen, for
// scripts/measure-run.py. Once every 1/60 s the shown pixels (the page's
// place on the screen, PlacePage) are written once into an image shared with
// the server (MIT-SHM) and sent to the root window, as the shared-memory path
// sends the page, the next written only once the server has copied the last.
// Nothing is worked out per pixel: this is what any way of showing those
// pixels costs the two sides at the least. Runs until SIGTERM or SIGINT.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "platform/PageImage.h"

namespace {

volatile std::sig_atomic_t stop = 0;

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) {
    std::fputs("bench_x11_floor: no display with shared memory\n", stderr);
    return 1;
  }
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  const int screen = DefaultScreen(display);
  const PagePlacement place = PlacePage(640, 480, DisplayWidth(display, screen), DisplayHeight(display, screen));
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                  ZPixmap, nullptr, &segment, unsigned(place.Width), unsigned(place.Height));
  if (!image) return 1;
  segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(place.Height), IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  if (!XShmAttach(display, &segment)) return 1;
  shmctl(segment.shmid, IPC_RMID, nullptr);
  const GC gc = XCreateGC(display, RootWindow(display, screen), 0, nullptr);
  const int completion = XShmGetEventBase(display) + ShmCompletion;

  using Clock = std::chrono::steady_clock;
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1000000 / 60));
  auto due = Clock::now();
  auto* pixels = reinterpret_cast<uint32_t*>(image->data);
  const size_t count = size_t(image->bytes_per_line) / 4 * size_t(place.Height);
  for (uint32_t frame = 0; !stop; ++frame) {
    std::fill(pixels, pixels + count, 0xFF000000u | (frame * 0x010203u));
    XShmPutImage(display, RootWindow(display, screen), gc, image, 0, 0, place.X, place.Y, unsigned(place.Width),
                 unsigned(place.Height), True);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != completion);
    due += step;
    std::this_thread::sleep_until(due);
  }
  XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
