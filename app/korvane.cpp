// korvane: the screen saver on a Linux desktop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/IdleMode.h"
#include "app/Modes.h"
#include "app/WindowIcon.h"
#include "platform/NoDisplay.h"
#include "platform/linux/Backend.h"
#include "platform/linux/RegistryFile.h"
#include "platform/wayland/Backend.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/Forms.h"
#include "resources/SceneImages.h"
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

// For the tests: the speed the scene runs at, once it runs and after each
// change, as a line in the file $KORVANE_REPORT_SPEED names (a daemon that
// starts us may keep our stderr).
void ReportSpeed(TKORVANE& form) {
  const char* path = std::getenv("KORVANE_REPORT_SPEED");
  if (!path || !*path) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, &form, path = std::string(path), told = -1]() mutable {
    if (told != int(form.SpeedLevel)) {
      told = int(form.SpeedLevel);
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

void PrepareForm(TKORVANE& form) {
  // The form holds the pictures now: their stored form need not stay in memory.
  desktop::ReleaseReadOnlyPages(SceneImageLibrary());
  ForTests(form);
}

// Full screen, or in a window of XScreenSaver's: there the daemon owns input
// and locking, so no input reaches the form and the desktop's blanking is left alone.
void RunSaver(desktop::LinuxOs& os, desktop::X11Connection* x, const HackOptions& hack) {
  desktop::RegistryFile settings(desktop::RegistryFile::DefaultPath());
  SpeedOverride registry(settings, hack.Speed);
  BuiltInGlyphs glyphs;
  if (hack.InWindow) {
    const desktop::HackBackend::Request request{
        hack.OwnWindow ? desktop::HackBackend::OwnWindow : hack.Window, hack.WindowGiven,
        hack.OwnWindow ? WindowIcon() : std::vector<uint32_t>(), hack.ShowFrameRate};
    desktop::HackBackend backend(os, x, request, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), PrepareForm);
  } else {
    // A second saver started while one runs (a preview click as the idle
    // timer fires) leaves at once, as a success.
    const desktop::X11SaverSelection onlySaver(x);
    if (!onlySaver.Taken()) return;
    desktop::SaverBackend backend(os, x, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), PrepareForm);
  }
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Run mode or the desktop's layer on a Wayland compositor (connection may be
// null: none answered).
void RunOnWayland(wayland::SaverBackend::Mode mode, wayland::Connection* connection, desktop::LinuxOs& os,
                  const HackOptions& hack) {
  if (!connection) throw NoDisplay("no Wayland compositor to show the saver on");
  desktop::RegistryFile settings(desktop::RegistryFile::DefaultPath());
  SpeedOverride registry(settings, hack.Speed);
  BuiltInGlyphs glyphs;
  wayland::SaverBackend backend(mode, *connection, os, registry, glyphs);
  RunSaverForm(backend.Services, backend.Input(), backend.Window(), PrepareForm);
}

}  // namespace

int main(int argc, char** argv) {
  HackOptions hack;
  try {
    hack = ParseHackOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
  } catch (const std::invalid_argument& error) {
    // As the stock hacks do: what is wrong, then the usage.
    std::fprintf(stderr, "korvane: %s\n%s", error.what(), HackUsage().c_str());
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
  if (hack.Idle) return RunIdleWatcher(hack.IdleSeconds);
  const auto x = desktop::X11Connection::Open();
  desktop::LinuxOs os(x.get());
  ParseCommandLine(hack.Rest, os, smRun);

  bool failed = false;
  ModeRunners modes;
  // Asked only where Wayland may be chosen, so an X11 session never waits for a compositor.
  std::unique_ptr<wayland::Connection> compositor;
  const auto connectCompositor = [&compositor] {
    if (!compositor) compositor = wayland::Connection::Open();
    return compositor.get();
  };
  modes.Run = [&] {
    if (hack.Layer) return RunOnWayland(wayland::SaverBackend::Mode::Layer, connectCompositor(), os, hack);
    const bool wayland =
        !hack.InWindow &&
        ChooseDisplaySystem(hack.Display, IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET"), IsSet("DISPLAY"), [&] {
          const auto* connection = connectCompositor();
          return connection && connection->LayerShell();
        }) == DisplaySystem::Wayland;
    if (wayland) return RunOnWayland(wayland::SaverBackend::Mode::Run, connectCompositor(), os, hack);
    // Asked about layer shell and not taken (GNOME): XWayland draws instead.
    compositor.reset();
    RunSaver(os, x.get(), hack);
  };
  modes.Configure = [&os] {
    desktop::RegistryFile registry(desktop::RegistryFile::DefaultPath());
    desktop::DialogBackend backend(os, registry, forms::frmConfigDesign);
    RunDialogForm(backend);
  };
  modes.Preview = [&os, &x] {
    // The preview draws into the X window it is given; on Wayland only XWayland has those.
    if (!x && (IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET"))) {
      throw NoDisplay("the preview draws into an X window, and this Wayland session has no X server (XWayland)");
    }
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
  // XScreenSaver stops its hacks with SIGTERM and takes any other end for a failure.
  if (hack.InWindow) desktop::EndByQuitSignal();
  // A mode that could not run is no success.
  return failed ? 1 : exitCode;
}
