// The saver's full-screen window through SDL2: the page on the first monitor,
// scaled with sharp pixels (PlacePage), every other monitor black.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FramePacer.h"
#include "platform/NoDisplay.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/linux/SdlPageOutput.h"
#include "platform/linux/X11SaverWindows.h"

struct _XDisplay;
struct SDL_Window;

namespace desktop {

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
  // x, a connection of our own, may be null: then the window surface serves
  // on X11 too, and SDL alone looks after the windows.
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

  // Once a turn, on X11: follows the screen and keeps the windows on top
  // (X11SaverWindows); the focus's news, since SDL hears none there.
  std::optional<bool> FollowDesktop();
  // Whether losing the focus must end the saver: on X11 without the grab,
  // keys would go to the window that took it, under the saver.
  bool FocusLossEnds() const;

 private:
  struct Output {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlPageOutput> pages;  // chosen once, when the window opens
  };
  // As KORVANE_RENDERER asks, else by who draws OpenGL.
  static bool SoftwareChosen();
  static bool AcceleratedRendererDrawsInSoftware();
  Output OpenOutput(int display, const std::string& title, _XDisplay* x);
  void WaitForStep();

  // OpenGL drawn by the processor (as on a virtual display) costs a core for
  // what our own scaling does in a fraction of one, unless forced.
  bool softwareOnly_;
  _XDisplay* ours_;
  std::unique_ptr<X11SaverWindows> windows_;  // on X11
  Output page_;                               // the first monitor, showing the page
  std::vector<Output> blanks_;                // the others, black
  FramePacer pacer_;                          // in steady_clock ticks
};

}  // namespace desktop
