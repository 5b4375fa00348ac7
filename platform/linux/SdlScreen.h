// The saver's full-screen window through SDL2: the page on the first monitor,
// scaled as large as fits with sharp pixels, every other monitor black.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PageImage.h"
#include "platform/BlankPacer.h"
#include "platform/NoDisplay.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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

class SdlScreen : public Presenter {
 public:
  // Border-less, topmost, on the desktop's current mode (never a mode change).
  explicit SdlScreen(const std::string& title);
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Waits for the vertical blank, then shows the page. Once a quit signal has
  // come it returns at once, so a fade in progress ends without delay.
  void Present(const PageView& page, const TPaletteEntries& palette) override;

  // The page window's X id, for the system's dialogs.
  WindowHandle Handle() const;
  bool Owns(uint32_t sdlWindowId) const;
  // Paints a black window of another monitor again after it was exposed.
  void Repaint(uint32_t sdlWindowId);

 private:
  struct Output {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
  };
  static bool AcceleratedRendererDrawsInSoftware();
  Output OpenOutput(int display, const std::string& title);
  void ShowBlack(const Output& output);
  void WaitForBlank();

  // OpenGL drawn by the processor (as on a virtual display) costs a core for
  // what SDL's own software renderer does in a fraction of one.
  bool softwareOnly_;
  Output page_;                  // the first monitor, showing the page
  std::vector<Output> blanks_;   // the others, black
  SDL_Texture* texture_ = nullptr;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;

  // Pacing: trusted to the renderer's vsync while presents take their time,
  // else by the clock at the monitor's refresh rate.
  bool vsync_ = false;
  int quickPresents_ = 0;
  std::chrono::steady_clock::duration period_{};
  std::chrono::steady_clock::time_point lastPresent_{};
  BlankPacer pacer_;  // in steady_clock ticks
};
