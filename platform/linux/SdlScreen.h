// The saver's full-screen window through SDL2: the page on the first monitor,
// scaled with sharp pixels (PlacePage), every other monitor black.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FramePacer.h"
#include "platform/NoDisplay.h"
#include "platform/OsServices.h"
#include "platform/PageImage.h"
#include "platform/Presenter.h"
#include "platform/linux/X11PageWindow.h"

struct _XDisplay;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

// SDL's video for the life of the object; throws NoDisplay when it cannot start.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// A display's place on the desktop.
struct DisplayArea {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// Which displays after the first get a black window: those whose area overlaps
// none before. A window is put on the display its middle falls on, so one for
// an overlapping area (a mirrored monitor; another X screen, whose area starts
// at 0,0 as well) would land over an earlier display and hide its picture.
std::vector<int> BlankedDisplays(const std::vector<DisplayArea>& areas);

// Without a GPU the page goes in one pass into the memory the server shows:
// on X11 an image of ours in SDL's window (x, a connection of our own), else
// SDL's window surface. With a GPU, the page at its own size as a texture.
class SdlScreen : public Presenter {
 public:
  // Border-less, topmost, on the desktop's current mode (never a mode change).
  // x may be null: then the window surface serves on X11 too.
  SdlScreen(const std::string& title, _XDisplay* x);
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Waits for the scene's next step on its 60 Hz clock, then shows the page.
  // Once a quit signal has come it returns at once, so a fade in progress ends
  // without delay.
  void Present(const PageView& page, const TPaletteEntries& palette) override;

  // The page window's X id, for the system's dialogs.
  WindowHandle Handle() const;
  bool Owns(uint32_t sdlWindowId) const;
  // Paints a window again after it was exposed.
  void Repaint(uint32_t sdlWindowId);
  // Whether the page goes straight into the window's memory (no GPU to scale it).
  bool Software() const { return softwareOnly_; }

 private:
  struct Output {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;      // with a GPU
    std::unique_ptr<X11PageWindow> pages;  // without one, on X11
    // Else without one: SDL's window surface.
  };
  static bool AcceleratedRendererDrawsInSoftware();
  Output OpenOutput(int display, const std::string& title, _XDisplay* x);
  void ShowBlack(const Output& output);
  void WaitForStep();
  void PresentToX11(const PageView& page, const TPaletteEntries& palette);
  // Expanded and scaled in one pass into the window's own surface.
  void PresentToSurface(const PageView& page, const TPaletteEntries& palette);
  // Uploaded at the page's own size for the GPU to scale.
  void PresentThroughRenderer(const PageView& page, const TPaletteEntries& palette);

  // OpenGL drawn by the processor (as on a virtual display) costs a core for
  // what our own scaling does in a fraction of one.
  bool softwareOnly_;
  Output page_;                 // the first monitor, showing the page
  std::vector<Output> blanks_;  // the others, black
  FramePacer pacer_;            // in steady_clock ticks

  // Software: the window surface last drawn on, and whether its bars are black.
  SDL_Surface* surface_ = nullptr;
  int32_t surfaceWidth_ = 0, surfaceHeight_ = 0;
  bool barsDrawn_ = false;
  PagePlacement placement_;
  PageScaler scaler_;
  // Where the window's pixels are not 32 bits: scaled here, then converted by SDL.
  SDL_Surface* staging_ = nullptr;

  // GPU: the page's texture.
  SDL_Texture* texture_ = nullptr;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
};
