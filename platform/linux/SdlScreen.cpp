#include "platform/linux/SdlScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/linux/QuitSignal.h"
#include "platform/linux/RendererChoice.h"
#include "platform/linux/SdlRendererOutput.h"
#include "platform/linux/SdlSurfaceOutput.h"
#include "platform/linux/SdlX11Output.h"
#include "platform/linux/X11ErrorTrap.h"

namespace desktop {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto Step = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::microseconds(1000000 / 60));
int64_t Now() { return SteadyClock::now().time_since_epoch().count(); }

// Whether OpenGL is drawn by the processor, as on a virtual display.
bool DrawsGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned GL_RENDERER = 0x1F01;
  return DrawnByProcessor(glGetString ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr);
}

// SDL's connection to the X server; null on other video drivers.
Display* SdlX11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
  return nullptr;
}

// The X window of SDL's window; 0 on other video drivers.
WindowHandle X11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return WindowHandle(info.info.x11.window);
  return 0;
}

// SDL hides its window before it destroys it, and waits for the server to
// report it unmapped. A window another program has destroyed may have had that
// report read already, without SDL taking note, and none comes again: one of
// our own stands in for it.
void DestroyWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) && SDL_GetWindowWMInfo(window, &info) &&
      info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || trap.Failed()) {
      XEvent unmapped{};
      unmapped.xunmap.type = UnmapNotify;
      unmapped.xunmap.display = display;
      unmapped.xunmap.event = unmapped.xunmap.window = info.info.x11.window;
      XPutBackEvent(display, &unmapped);
    }
  }
  SDL_DestroyWindow(window);
}
}  // namespace

std::vector<int> BlankedDisplays(const std::vector<DisplayArea>& areas) {
  const auto overlap = [](const DisplayArea& a, const DisplayArea& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
  };
  std::vector<int> blanked;
  for (size_t display = 1; display < areas.size(); ++display) {
    bool free = !overlap(areas[display], areas[0]);
    for (int earlier : blanked) free = free && !overlap(areas[display], areas[size_t(earlier)]);
    if (free) blanked.push_back(int(display));
  }
  return blanked;
}

SdlVideo::SdlVideo() {
  // Our own handlers end the run on SIGTERM and SIGINT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A saver must let the display blank and the monitor sleep after their own delay.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Losing activation only stops the frame loop; the window stays.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A click ends the saver even when it is also what gives the window the focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL would take the pointer for a press and let go of it after, and with it of our grab.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // SDL's software renderer writes straight into the window, not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only a desktop will do: SDL would otherwise try the console or no screen at all.
  std::string drivers;
  if (const char* x = std::getenv("DISPLAY"); x && *x) drivers = "x11";
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
    drivers += drivers.empty() ? "wayland" : ",wayland";
  }
  if (drivers.empty()) throw NoDisplay("no display to show the saver on: neither DISPLAY nor WAYLAND_DISPLAY is set");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  // The saver takes keys, never text: SDL's start would otherwise parse the
  // locale's compose table for its input method (about 10 ms and half a
  // megabyte), and connect to the session bus, which it needs here for that
  // input method alone, and which without a bus it tries to start.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoDisplay(std::string("no display to show the saver on: ") + SDL_GetError());
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

// Asks a hidden window whether the accelerated renderer is worth having.
bool SdlScreen::AcceleratedRendererDrawsInSoftware() {
  if (!HasRenderNode()) return true;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!probe) return true;
  SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED);
  const bool software = !renderer || DrawsGlInSoftware(renderer);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(probe);
  return software;
}

bool SdlScreen::SoftwareChosen() {
  switch (RendererAsked()) {
    case RendererChoice::Accelerated:
      return false;
    case RendererChoice::Software:
      return true;
    case RendererChoice::Automatic:
      break;
  }
  return AcceleratedRendererDrawsInSoftware();
}

SdlScreen::SdlScreen(const std::string& title, _XDisplay* x) : softwareOnly_(SoftwareChosen()), ours_(x) {
  // For tests of the surface's way, which other video drivers than X11 take.
  if (const char* surface = std::getenv("KORVANE_SDL_SURFACE"); surface && *surface == '1') x = nullptr;
  std::vector<DisplayArea> areas(size_t(std::max(SDL_GetNumVideoDisplays(), 1)));
  for (size_t display = 0; display < areas.size(); ++display) {
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(int(display), &bounds);
    areas[display] = {bounds.x, bounds.y, bounds.w, bounds.h};
  }
  page_ = OpenOutput(0, title, x);
  for (int display : BlankedDisplays(areas)) blanks_.push_back(OpenOutput(display, title, x));
  if (windows_) windows_->Grab();

  // A present that waits for the blank is handed the frame early enough to
  // show it on the blank nearest the step's moment.
  pacer_ = FramePacer(Step.count(), Now(), page_.pages->BlankPeriod());

  page_.pages->Clear();
  for (const Output& blank : blanks_) blank.pages->Clear();
}

SdlScreen::~SdlScreen() {
  windows_.reset();
  for (Output& output : blanks_) {
    output.pages.reset();  // done with the window before it goes
    DestroyWindow(output.window);
  }
  page_.pages.reset();
  DestroyWindow(page_.window);
}

SdlScreen::Output SdlScreen::OpenOutput(int display, const std::string& title, _XDisplay* x) {
  Output output;
  // Made for its renderer from the start: SDL would otherwise make an OpenGL
  // window anew, and a window that comes and goes is no sight for a saver.
  // Hidden until it is full screen.
  const Uint32 flags =
      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | (softwareOnly_ ? 0 : SDL_WINDOW_OPENGL);
  // Made at the monitor's size from the start, so it never shows smaller.
  SDL_Rect bounds{0, 0, 640, 480};
  SDL_GetDisplayBounds(display, &bounds);
  output.window = SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h, flags);
  if (!output.window) throw NoDisplay(SDL_GetError());
  if (Display* sdl = ours_ ? SdlX11Display(output.window) : nullptr) {
    if (!windows_) windows_ = std::make_unique<X11SaverWindows>(sdl, ours_);
    windows_->Adopt(X11Window(output.window));
  }
  if (windows_) windows_->Map(X11Window(output.window));
  SDL_ShowWindow(output.window);
  if (!windows_) SDL_SetWindowFullscreen(output.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!softwareOnly_) {
    output.pages = std::make_unique<SdlRendererOutput>(output.window, display);
    return output;
  }
  if (const WindowHandle xWindow = x ? X11Window(output.window) : 0) {
    try {
      output.pages = std::make_unique<SdlX11Output>(output.window, x, xWindow);
      return output;
    } catch (const std::runtime_error&) {
      // A visual of other pixels: SDL's surface converts to them.
    }
  }
  output.pages = std::make_unique<SdlSurfaceOutput>(output.window);
  return output;
}

WindowHandle SdlScreen::Handle() const { return X11Window(page_.window); }

bool SdlScreen::Owns(uint32_t sdlWindowId) const {
  if (SDL_GetWindowID(page_.window) == sdlWindowId) return true;
  for (const Output& blank : blanks_) {
    if (SDL_GetWindowID(blank.window) == sdlWindowId) return true;
  }
  return false;
}

void SdlScreen::Repaint(uint32_t sdlWindowId) {
  for (const Output& blank : blanks_) {
    if (SDL_GetWindowID(blank.window) == sdlWindowId) blank.pages->Clear();
  }
  if (SDL_GetWindowID(page_.window) == sdlWindowId) page_.pages->Repaint();
}

std::optional<bool> SdlScreen::FollowDesktop() { return windows_ ? windows_->Follow() : std::nullopt; }

bool SdlScreen::FocusLossEnds() const { return windows_ && !windows_->Grabbed(); }

void SdlScreen::WaitForStep() {
  std::this_thread::sleep_until(SteadyClock::time_point(SteadyClock::duration(pacer_.HandOverAt(Now()))));
}

void SdlScreen::Present(const PageView& page, const TPaletteEntries& palette) {
  if (QuitSignalled()) return;
  // Paced even with nothing to show (a screen too small for a row of the
  // page): the frame loop would spin otherwise.
  const bool prepared = page_.pages->Prepare(page, palette);
  WaitForStep();
  if (prepared) page_.pages->Show();
}

}  // namespace desktop
