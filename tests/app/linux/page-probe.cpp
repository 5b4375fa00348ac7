// page-probe: a fixed page through the program's presenters, so that the
// screens two renderers make of it can be compared pixel for pixel. Every page
// pixel differs from its neighbours, so a column or row shown one off shows.
//   page-probe run           full screen, through the saver's presenter
//   page-probe hack WINDOW   in that X window (0: the root), through the hack's
// It presents until SIGTERM or SIGINT, and prints "shown through OpenGL" or
// "shown through shared memory" once OpenGL's start has ended and the way that
// stays has shown the page.
#include <X11/Xlib.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/posix/QuitSignal.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11SaverWindows.h"
#include "platform/x11/X11WindowPresenter.h"

namespace {

constexpr int32_t Width = 640, Height = 480;

struct TestPage {
  uint8_t pixels[Width * Height];
  TPaletteEntries palette;
  TestPage() {
    for (int32_t y = 0; y < Height; ++y) {
      for (int32_t x = 0; x < Width; ++x) pixels[y * Width + x] = uint8_t(x + 2 * y);
    }
    // No entry is black, so the bars stand apart from the page.
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 0};
  }
  PageView View() const { return {pixels, Width, Height, Width}; }
};

// Takes the window's events, then shows the page, until a quit signal. Once a
// few pages have gone (through OpenGL: its thread has shown them), the first
// has surely reached the screen.
void Present(const TestPage& page, x11::X11Connection& x, x11::X11WindowPresenter& screen) {
  bool told = false;
  for (uint64_t presents = 0; !posix::QuitSignalled();) {
    while (XPending(x.Display())) {
      XEvent event;
      XNextEvent(x.Display(), &event);
      screen.TakeEvent(event);
    }
    screen.Present(page.View(), page.palette);
    if (told || screen.OpenGlStarting()) continue;
    const bool gl = screen.OpenGlShows();
    if ((gl ? screen.OpenGlFramesShown() : ++presents) >= 3) {
      std::puts(gl ? "shown through OpenGL" : "shown through shared memory");
      std::fflush(stdout);
      told = true;
    }
  }
}

void RunMode(const TestPage& page, x11::X11Connection& x) {
  x11::X11SaverWindows windows(x.Display(), "page-probe");
  x11::X11WindowPresenter screen(x.Display(), windows.Page());
  Present(page, x, screen);
}

void Hack(const TestPage& page, x11::X11Connection& x, WindowHandle window) {
  x11::X11WindowPresenter screen(x.Display(), window ? window : x.Root());
  Present(page, x, screen);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "run" && argc == 2) || (mode == "hack" && argc == 3))) {
    std::fputs("usage: page-probe run | page-probe hack WINDOW\n", stderr);
    return 2;
  }
  posix::InstallQuitSignals();
  const auto x = x11::X11Connection::Open();
  if (!x) {
    std::fputs("page-probe: no display\n", stderr);
    return 1;
  }
  const auto page = std::make_unique<TestPage>();
  try {
    if (mode == "run") {
      RunMode(*page, *x);
    } else {
      Hack(*page, *x, WindowHandle(std::stoul(argv[2], nullptr, 0)));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "page-probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
