#include "platform/linux/SdlScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/linux/QuitSignal.h"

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
  const auto* name = glGetString ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

// Full screen by the window manager's own state, set before the window is
// mapped: SDL's way of asking for it waits a tenth of a second for the
// window's size to change, which never happens to a window made at the
// monitor's size.
bool AskForFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  Atom states[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                   XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(states), 2);
  return true;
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

SdlScreen::SdlScreen(const std::string& title, _XDisplay* x) : softwareOnly_(AcceleratedRendererDrawsInSoftware()) {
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

  // A present that waits for the blank is handed the frame early enough to
  // show it on the blank nearest the step's moment.
  int64_t blank = 0;
  if (page_.renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(page_.renderer, &info);
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    if ((info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE)) {
      blank = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::seconds(1)).count() / refresh;
    }
  }
  pacer_ = FramePacer(Step.count(), Now(), blank);

  ShowBlack(page_);
  for (const Output& blank : blanks_) ShowBlack(blank);
}

SdlScreen::~SdlScreen() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (staging_) SDL_FreeSurface(staging_);
  for (Output& output : blanks_) {
    output.pages.reset();  // done with the window before it goes
    if (output.renderer) SDL_DestroyRenderer(output.renderer);
    SDL_DestroyWindow(output.window);
  }
  page_.pages.reset();
  if (page_.renderer) SDL_DestroyRenderer(page_.renderer);
  SDL_DestroyWindow(page_.window);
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
  const bool fullScreen = AskForFullScreen(output.window);
  SDL_ShowWindow(output.window);
  if (!fullScreen) SDL_SetWindowFullscreen(output.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (softwareOnly_) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (x && SDL_GetWindowWMInfo(output.window, &info) && info.subsystem == SDL_SYSWM_X11) {
      try {
        output.pages = std::make_unique<X11PageWindow>(x, WindowHandle(info.info.x11.window));
      } catch (const std::runtime_error&) {
        // A visual of other pixels: SDL's surface converts to them.
      }
    }
    if (!output.pages && !SDL_GetWindowSurface(output.window)) throw NoDisplay(SDL_GetError());
    return output;
  }
  output.renderer = SDL_CreateRenderer(output.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!output.renderer) output.renderer = SDL_CreateRenderer(output.window, -1, SDL_RENDERER_SOFTWARE);
  if (!output.renderer) throw NoDisplay(SDL_GetError());
  return output;
}

void SdlScreen::ShowBlack(const Output& output) {
  if (output.pages) return output.pages->Clear();
  if (output.renderer) {
    SDL_SetRenderDrawColor(output.renderer, 0, 0, 0, 255);
    SDL_RenderClear(output.renderer);
    SDL_RenderPresent(output.renderer);
    return;
  }
  if (SDL_Surface* surface = SDL_GetWindowSurface(output.window)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(output.window);
  }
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
  if (SDL_GetWindowID(page_.window) == sdlWindowId && page_.pages) return page_.pages->Repaint();
  // The page window's surface still holds the last frame: shown again whole,
  // it also gets its bars back while the frame loop stands still.
  if (SDL_GetWindowID(page_.window) == sdlWindowId && softwareOnly_ && surface_ && barsDrawn_) {
    if (SDL_GetWindowSurface(page_.window) == surface_) SDL_UpdateWindowSurface(page_.window);
  }
}

void SdlScreen::WaitForStep() {
  std::this_thread::sleep_until(SteadyClock::time_point(SteadyClock::duration(pacer_.HandOverAt(Now()))));
}

void SdlScreen::Present(const PageView& page, const TPaletteEntries& palette) {
  if (QuitSignalled()) return;
  if (page_.pages) {
    PresentToX11(page, palette);
  } else if (softwareOnly_) {
    PresentToSurface(page, palette);
  } else {
    PresentThroughRenderer(page, palette);
  }
}

void SdlScreen::PresentToX11(const PageView& page, const TPaletteEntries& palette) {
  // SDL follows the window's size from its events; asking it costs no round trip.
  int width = 0, height = 0;
  SDL_GetWindowSize(page_.window, &width, &height);
  page_.pages->Resize(width, height);
  if (!page_.pages->Prepare(page, palette)) return;
  WaitForStep();
  page_.pages->Show();
}

void SdlScreen::PresentToSurface(const PageView& page, const TPaletteEntries& palette) {
  SDL_Surface* surface = SDL_GetWindowSurface(page_.window);
  if (!surface) return;
  // A new surface (the window changed size) has no bars yet.
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    barsDrawn_ = false;
  }
  const PagePlacement place = PlacePage(page.Width, page.Height, surface->w, surface->h);
  if (place.Width <= 0 || place.Height <= 0) return;
  if (place != placement_) {
    placement_ = place;
    barsDrawn_ = false;
  }
  const SDL_PixelFormat& format = *surface->format;
  const PixelLayout layout =
      format.BytesPerPixel == 4 ? PixelLayout::FromMasks(format.Rmask, format.Gmask, format.Bmask) : PixelLayout{};
  const PixelPalette colours = ExpandPalette(palette, layout);

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const bool redrawBars = !barsDrawn_;
  if (format.BytesPerPixel == 4) {
    if (redrawBars) {
      FillBars(place, static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, size_t(surface->pitch),
               layout.Fill);
    }
    scaler_.Scale(page, colours, place, static_cast<uint32_t*>(surface->pixels), size_t(surface->pitch));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (format.BytesPerPixel != 4) {
    if (!staging_ || staging_->w != place.Width || staging_->h != place.Height) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, place.Width, place.Height, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!staging_) return;
    }
    scaler_.Scale(page, colours, PagePlacement{0, 0, place.Width, place.Height},
                  static_cast<uint32_t*>(staging_->pixels), size_t(staging_->pitch));
    if (redrawBars) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect target{place.X, place.Y, place.Width, place.Height};
    SDL_BlitSurface(staging_, nullptr, surface, &target);
  }

  WaitForStep();
  if (redrawBars) {
    SDL_UpdateWindowSurface(page_.window);
    barsDrawn_ = true;
  } else {
    // Only the page: the bars stay black on the screen.
    const SDL_Rect area{place.X, place.Y, place.Width, place.Height};
    SDL_UpdateWindowSurfaceRects(page_.window, &area, 1);
  }
}

void SdlScreen::PresentThroughRenderer(const PageView& page, const TPaletteEntries& palette) {
  if (!texture_ || textureWidth_ != page.Width || textureHeight_ != page.Height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Opaque: without alpha the texture has the layout of a desktop's pixels
    // (0xFFRRGGBB read as 0x__RRGGBB), which every renderer takes as it is.
    texture_ =
        SDL_CreateTexture(page_.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, page.Width, page.Height);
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
  const PagePlacement place = PlacePage(page.Width, page.Height, width, height);
  const SDL_Rect target{place.X, place.Y, place.Width, place.Height};
  SDL_SetRenderDrawColor(page_.renderer, 0, 0, 0, 255);
  SDL_RenderClear(page_.renderer);
  SDL_RenderCopy(page_.renderer, texture_, nullptr, &target);

  WaitForStep();
  SDL_RenderPresent(page_.renderer);
}
