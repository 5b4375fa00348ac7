// korvane: the screen saver on a Linux desktop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/FreeTypeGlyphs.h"
#include "platform/linux/GtkConfigDialog.h"
#include "platform/linux/LinuxOs.h"
#include "platform/linux/QuitSignal.h"
#include "platform/linux/RegistryFile.h"
#include "platform/linux/SdlEvents.h"
#include "platform/linux/SdlScreen.h"
#include "platform/linux/SteadyClock.h"
#include "platform/linux/X11Preview.h"
#include "platform/linux/XScreenSaver.h"
#include "platform/linux/X11Windows.h"
#include "platform/vcl/Application.h"
#include "resources/SceneImages.h"
#include "resources/forms.h"
#include "scene/SaverInput.h"
#include "scene/saver1.h"
#include "shell/ProgramEntry.h"
#include "shell/preview.h"
#include "shell/Startup.h"
#include "shell/savConf.h"

namespace {

// The modes other than the saver show no page and draw no canvas text.
class NoPage : public Presenter {
 public:
  void Present(const PageView&, const TPaletteEntries&) override {}
};
class NoGlyphs : public GlyphSource {
 public:
  int32_t Ascent(int32_t) override { return 0; }
  GlyphMask Render(char32_t, int32_t) override { return {}; }
};

// The registry file, with the stored speed replaced when -speed gave one.
class SaverRegistry {
 public:
  explicit SaverRegistry(std::optional<int32_t> speed) : file_(RegistryFile::DefaultPath()) {
    if (speed) overridden_.emplace(file_, *speed);
  }
  RegistryBackend& Backend() { return overridden_ ? static_cast<RegistryBackend&>(*overridden_) : file_; }

 private:
  RegistryFile file_;
  std::optional<SpeedOverride> overridden_;
};

void RunSaver(LinuxOs& os, std::optional<int32_t> speed) {
  InstallQuitSignals();
  // The font first: finding it can take a while, and the screen should not
  // stand black meanwhile.
  FreeTypeGlyphs glyphs;
  SdlVideo video;
  SdlScreen screen("KORVANE");
  SdlEvents events(screen);
  SteadyClock clock;
  SaverRegistry registry(speed);
  Platform platform{os, registry.Backend(), screen, glyphs, clock, events};
  TApplication application(platform);
  TKORVANE form(application, SceneImageLibrary());
  form.Handle = screen.Handle();

  ConnectSaverInput(events.Input, form);
  events.Input.Deactivated = [&application] { application.Deactivate(); };
  events.Input.Activated = [&application] { application.Activate(); };

  // For scripts/measure-run.sh: the moment the first frame after the set-up
  // has been shown, which is when the second frame step begins.
  if (std::getenv("KORVANE_REPORT_FIRST_FRAME")) {
    form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, steps = 0]() mutable {
      if (steps < 2 && ++steps == 2) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "korvane: first frame shown at %lld ms\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
      }
      step();
    };
  }

  // Showing the main form activates it; that first activation sets the scene up.
  application.Activate();
  application.Run();
}

// In a window of XScreenSaver's: the daemon owns input and locking, so no
// input reaches the form and the desktop's blanking is left alone.
void RunHack(LinuxOs& os, x11::Connection* x, WindowHandle window, std::optional<int32_t> speed) {
  if (!x) throw NoDisplay("no display to draw on");
  InstallQuitSignals();
  os.InhibitBlanking = false;
  const WindowHandle target = window != 0 ? window : x->Root();
  if (!x->Exists(target)) throw std::runtime_error("no window " + std::to_string(target) + " to draw in");
  // The window may go away between two frames: that ends the run, it is no failure.
  x11::ErrorTrap ignoreErrors(x->Display());
  FreeTypeGlyphs glyphs;
  X11WindowPresenter screen(x->Display(), target);
  HackEvents events(x->Display(), target);
  SteadyClock clock;
  SaverRegistry registry(speed);
  Platform platform{os, registry.Backend(), screen, glyphs, clock, events};
  TApplication application(platform);
  TKORVANE form(application, SceneImageLibrary());
  form.Handle = target;
  events.Quit = [&form] { form.Close(); };
  application.Activate();
  application.Run();
}

void RunConfigure(LinuxOs& os) {
  if (!StartGtk()) throw NoDisplay("no display to show the dialog on");
  GtkEvents events;
  NoPage page;
  NoGlyphs glyphs;
  SteadyClock clock;
  RegistryFile registry(RegistryFile::DefaultPath());
  Platform platform{os, registry, page, glyphs, clock, events};
  TApplication application(platform);
  application.ShowError = ShowGtkError;

  GtkConfigDialog view(forms::frmConfigDesign);
  view.OnClosed = [&application] { application.Terminate(); };
  TfrmConfig form(application, view);
  view.Show(form);
  application.Run();
}

void RunPreviewMode(LinuxOs& os, x11::Connection* x) {
  if (!x) throw NoDisplay("no display to show the preview on");
  // The window may go away between two draw steps: that is no failure.
  x11::ErrorTrap ignoreErrors(x->Display());
  PipeEvents events;
  NoPage page;
  NoGlyphs glyphs;
  SteadyClock clock;
  RegistryFile registry(RegistryFile::DefaultPath());
  Platform platform{os, registry, page, glyphs, clock, events};
  TApplication application(platform);
  X11PreviewWindows windows(x->Display(), application, events);
  RunPreview(application, windows);
}

}  // namespace

int main(int argc, char** argv) {
  HackOptions hack;
  try {
    hack = ParseHackOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
    return 1;
  }
  const auto x = x11::Connection::Open();
  LinuxOs os(x.get());
  ParseCommandLine(hack.Rest, os);

  bool failed = false;
  ModeRunners modes;
  if (hack.InWindow) {
    modes.Run = [&] { RunHack(os, x.get(), hack.Window, hack.Speed); };
  } else {
    modes.Run = [&] { RunSaver(os, hack.Speed); };
  }
  modes.Configure = [&os] { RunConfigure(os); };
  modes.Preview = [&os, &x] { RunPreviewMode(os, x.get()); };
  // The system has no password service here, so this does nothing.
  modes.ChangePassword = [&os] { ChangePassword(os); };
  modes.ReportError = [&failed](const std::exception& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
    failed = true;
  };
  const int exitCode = ProgramEntry(os, modes);
  // A mode that could not run is no success.
  return failed ? 1 : exitCode;
}
