#include "platform/linux/SdlScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/linux/QuitSignal.h"

namespace {
// A renderer that claims vsync but returns this many presents in a row far
// within one refresh is not waiting for anything.
constexpr int QuickPresentsToDistrust = 30;

// Whether OpenGL is drawn by the processor, as on a virtual display.
bool DrawsGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned GL_RENDERER = 0x1F01;
  const auto* name = glGetString ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

bool HasRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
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
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoDisplay(std::string("no display to show the saver on: ") + SDL_GetError());
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

// Asks a hidden window whether the accelerated renderer is worth having.
bool SdlScreen::AcceleratedRendererDrawsInSoftware() {
  // Without a render node no hardware can draw, and asking OpenGL would load the
  // whole software rasteriser: tens of megabytes and a good part of a second.
  if (!HasRenderNode()) return true;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!probe) return true;
  SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED);
  const bool software = !renderer || DrawsGlInSoftware(renderer);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(probe);
  return software;
}

SdlScreen::SdlScreen(const std::string& title) : softwareOnly_(AcceleratedRendererDrawsInSoftware()) {
  std::vector<DisplayArea> areas(size_t(std::max(SDL_GetNumVideoDisplays(), 1)));
  for (size_t display = 0; display < areas.size(); ++display) {
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(int(display), &bounds);
    areas[display] = {bounds.x, bounds.y, bounds.w, bounds.h};
  }
  page_ = OpenOutput(0, title);
  for (int display : BlankedDisplays(areas)) blanks_.push_back(OpenOutput(display, title));

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(page_.renderer, &info);
  // SDL's software renderer reports vsync but presents as fast as it can draw,
  // which on a large screen is slow enough not to look suspicious below.
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  SDL_DisplayMode mode{};
  const int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / refresh;
  lastPresent_ = std::chrono::steady_clock::now();
  pacer_ = BlankPacer(period_.count(), lastPresent_.time_since_epoch().count());

  ShowBlack(page_);
  for (const Output& blank : blanks_) ShowBlack(blank);
}

SdlScreen::~SdlScreen() {
  if (texture_) SDL_DestroyTexture(texture_);
  for (Output& output : blanks_) {
    SDL_DestroyRenderer(output.renderer);
    SDL_DestroyWindow(output.window);
  }
  SDL_DestroyRenderer(page_.renderer);
  SDL_DestroyWindow(page_.window);
}

SdlScreen::Output SdlScreen::OpenOutput(int display, const std::string& title) {
  Output output;
  // Made for its renderer from the start: SDL would otherwise make an OpenGL
  // window anew, and a window that comes and goes is no sight for a saver.
  const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                       (softwareOnly_ ? 0 : SDL_WINDOW_OPENGL);
  // Made at the monitor's size from the start, so it never shows smaller.
  SDL_Rect bounds{0, 0, 640, 480};
  SDL_GetDisplayBounds(display, &bounds);
  output.window = SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h, flags);
  if (!output.window) throw NoDisplay(SDL_GetError());
  if (!softwareOnly_) output.renderer = SDL_CreateRenderer(output.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!output.renderer) output.renderer = SDL_CreateRenderer(output.window, -1, SDL_RENDERER_SOFTWARE);
  if (!output.renderer) throw NoDisplay(SDL_GetError());
  return output;
}

void SdlScreen::ShowBlack(const Output& output) {
  SDL_SetRenderDrawColor(output.renderer, 0, 0, 0, 255);
  SDL_RenderClear(output.renderer);
  SDL_RenderPresent(output.renderer);
}

WindowHandle SdlScreen::Handle() const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(page_.window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return WindowHandle(info.info.x11.window);
  }
  return 0;
}

bool SdlScreen::Owns(uint32_t sdlWindowId) const {
  if (SDL_GetWindowID(page_.window) == sdlWindowId) return true;
  for (const Output& blank : blanks_) {
    if (SDL_GetWindowID(blank.window) == sdlWindowId) return true;
  }
  return false;
}

void SdlScreen::Repaint(uint32_t sdlWindowId) {
  for (const Output& blank : blanks_) {
    if (SDL_GetWindowID(blank.window) == sdlWindowId) ShowBlack(blank);
  }
}

void SdlScreen::WaitForBlank() {
  if (vsync_) return;  // the present itself waits
  using Clock = std::chrono::steady_clock;
  const int64_t now = Clock::now().time_since_epoch().count();
  std::this_thread::sleep_until(Clock::time_point(Clock::duration(pacer_.NextBlank(now))));
}

void SdlScreen::Present(const PageView& page, const TPaletteEntries& palette) {
  if (QuitSignalled()) return;
  if (!texture_ || textureWidth_ != page.Width || textureHeight_ != page.Height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // The page is opaque, and without alpha the texture has the layout of a
    // desktop's window surface (0xFFRRGGBB read as 0x__RRGGBB): a software
    // renderer then stretches it as it is instead of converting every pixel.
    texture_ = SDL_CreateTexture(page_.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 page.Width, page.Height);
    if (!texture_) return;
    textureWidth_ = page.Width;
    textureHeight_ = page.Height;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  ExpandPage(page, ExpandPalette(palette), static_cast<uint32_t*>(pixels), size_t(pitch));
  SDL_UnlockTexture(texture_);

  int width = 0, height = 0;
  SDL_GetRendererOutputSize(page_.renderer, &width, &height);
  const PagePlacement place = FitPage(page.Width, page.Height, width, height);
  const SDL_Rect target{place.X, place.Y, place.Width, place.Height};
  // Only the bars beside the page are black: clearing all of a large screen
  // first would write most of it twice.
  const SDL_Rect bars[] = {
      {0, 0, width, place.Y},
      {0, place.Y + place.Height, width, height - place.Y - place.Height},
      {0, place.Y, place.X, place.Height},
      {place.X + place.Width, place.Y, width - place.X - place.Width, place.Height},
  };
  SDL_SetRenderDrawColor(page_.renderer, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(page_.renderer, &bar);
  }
  SDL_RenderCopy(page_.renderer, texture_, nullptr, &target);

  WaitForBlank();
  SDL_RenderPresent(page_.renderer);

  const auto now = std::chrono::steady_clock::now();
  if (vsync_) {
    quickPresents_ = now - lastPresent_ < period_ / 4 ? quickPresents_ + 1 : 0;
    if (quickPresents_ >= QuickPresentsToDistrust) {
      vsync_ = false;
      pacer_.Restart(now.time_since_epoch().count());
    }
  }
  lastPresent_ = now;
}
