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
#include "platform/linux/RegistryFile.h"
#include "resources/BuiltInGlyphs.h"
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

// For the tests: the speed the scene runs at, once it runs, as a line in the
// file $KORVANE_REPORT_SPEED names (a daemon that starts us may keep our stderr).
void ReportSpeed(TKORVANE& form) {
  const char* path = std::getenv("KORVANE_REPORT_SPEED");
  if (!path || !*path) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, &form, path = std::string(path), told = false]() mutable {
    if (!told) {
      told = true;
      if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "speed level %d\n", int(form.SpeedLevel));
        std::fclose(file);
      }
    }
    step();
  };
}

// For the tests: every 60th frame step with its moment, so that the steps'
// rate can be checked on every renderer.
void ReportSteps(TKORVANE& form) {
  if (!std::getenv("KORVANE_REPORT_STEPS")) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, steps = 0]() mutable {
    if (++steps % 60 == 0) {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::fprintf(stderr, "korvane: step %d at %lld ms\n", steps,
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    }
    step();
  };
}

void ForTests(TKORVANE& form) {
  ReportFirstFrame(form);
  ReportSpeed(form);
  ReportSteps(form);
}

// Full screen, or in a window of XScreenSaver's: there the daemon owns input
// and locking, so no input reaches the form and the desktop's blanking is left alone.
void RunSaver(desktop::LinuxOs& os, desktop::X11Connection* x, const HackOptions& hack) {
  desktop::RegistryFile settings(desktop::RegistryFile::DefaultPath());
  SpeedOverride registry(settings, hack.Speed);
  BuiltInGlyphs glyphs;
  if (hack.InWindow) {
    desktop::HackBackend backend(os, x, hack.OwnWindow ? desktop::HackBackend::OwnWindow : hack.Window, registry,
                                 glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), ForTests);
  } else {
    desktop::SaverBackend backend(os, x, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), ForTests);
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
  if (hack.Help) {
    std::fputs(HackUsage().c_str(), stdout);
    return 0;
  }
  if (hack.Version) {
    std::puts("korvane " KORVANE_VERSION);
    return 0;
  }
  const auto x = desktop::X11Connection::Open();
  desktop::LinuxOs os(x.get());
  ParseCommandLine(hack.Rest, os, smRun);

  bool failed = false;
  ModeRunners modes;
  modes.Run = [&] { RunSaver(os, x.get(), hack); };
  modes.Configure = [&os] {
    desktop::RegistryFile registry(desktop::RegistryFile::DefaultPath());
    desktop::DialogBackend backend(os, registry, forms::frmConfigDesign);
    RunDialogForm(backend);
  };
  modes.Preview = [&os, &x] {
    desktop::RegistryFile registry(desktop::RegistryFile::DefaultPath());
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
