// korvane: the screen saver on a Linux desktop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Modes.h"
#include "platform/linux/Backend.h"
#include "platform/linux/FreeTypeGlyphs.h"
#include "platform/linux/RegistryFile.h"
#include "resources/Forms.h"
#include "shell/HackOptions.h"
#include "shell/ProgramEntry.h"
#include "shell/SpeedStore.h"
#include "shell/Startup.h"

namespace {

// For scripts/measure-run.sh: the moment the first frame after the set-up has
// been shown, which is when the second frame step begins.
void ReportFirstFrame(TKORVANE& form) {
  if (!std::getenv("KORVANE_REPORT_FIRST_FRAME")) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, steps = 0]() mutable {
    if (steps < 2 && ++steps == 2) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      std::fprintf(stderr, "korvane: first frame shown at %lld ms\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    }
    step();
  };
}

// Full screen, or in a window of XScreenSaver's: there the daemon owns input
// and locking, so no input reaches the form and the desktop's blanking is left alone.
void RunSaver(LinuxOs& os, x11::Connection* x, const HackOptions& hack) {
  RegistryFile settings(RegistryFile::DefaultPath());
  SpeedOverride registry(settings, hack.Speed);
  // The font first: finding it can take a while, and the screen should not
  // stand black meanwhile.
  FreeTypeGlyphs glyphs;
  if (hack.InWindow) {
    desktop::HackBackend backend(os, x, hack.Window, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), ReportFirstFrame);
  } else {
    desktop::SaverBackend backend(os, x, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), ReportFirstFrame);
  }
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
  modes.Run = [&] { RunSaver(os, x.get(), hack); };
  modes.Configure = [&os] {
    RegistryFile registry(RegistryFile::DefaultPath());
    desktop::DialogBackend backend(os, registry, forms::frmConfigDesign);
    RunDialogForm(backend);
  };
  modes.Preview = [&os, &x] {
    RegistryFile registry(RegistryFile::DefaultPath());
    desktop::PreviewBackend backend(os, x.get(), registry);
    RunPreviewMode(backend);
  };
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
