// korvane: the screen saver on a Linux desktop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/IdleMode.h"
#include "app/Modes.h"
#include "app/TestReports.h"
#include "app/WindowIcon.h"
#include "app/XScreenSaverSetup.h"
#include "platform/NoDisplay.h"
#include "platform/gtk/Backend.h"
#include "platform/posix/QuitSignal.h"
#include "platform/posix/ReadOnlyPages.h"
#include "platform/posix/RegistryFile.h"
#include "platform/wayland/Backend.h"
#include "platform/x11/Backend.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/Forms.h"
#include "resources/SceneImages.h"
#include "shell/HackOptions.h"
#include "shell/ProgramEntry.h"
#include "shell/SpeedStore.h"
#include "shell/Startup.h"

namespace {

void PrepareForm(TKORVANE& form) {
  // The form holds the pictures now: their stored form need not stay in memory.
  posix::ReleaseReadOnlyPages(SceneImageLibrary());
  ReportForTests(form);
}

// Full screen, or in a window of XScreenSaver's: there the daemon owns input
// and locking, so no input reaches the form and the desktop's blanking is left alone.
void RunSaver(x11::X11Os& os, x11::X11Connection* x, const HackOptions& hack) {
  posix::RegistryFile settings(posix::RegistryFile::DefaultPath());
  SpeedOverride registry(settings, hack.Speed);
  BuiltInGlyphs glyphs;
  if (hack.InWindow) {
    const x11::HackBackend::Request request{hack.OwnWindow ? x11::HackBackend::OwnWindow : hack.Window,
                                            hack.WindowGiven, hack.OwnWindow ? WindowIcon() : std::vector<uint32_t>(),
                                            hack.ShowFrameRate};
    x11::HackBackend backend(os, x, request, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), PrepareForm);
  } else {
    // A second saver started while one runs (a preview click as the idle
    // timer fires) leaves at once, as a success, saying which one holds the screen.
    const x11::X11SaverSelection onlySaver(x);
    if (!onlySaver.Taken()) {
      std::fprintf(stderr, "korvane: %s\n", onlySaver.Holder().c_str());
      return;
    }
    x11::SaverBackend backend(os, x, registry, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window(), PrepareForm);
  }
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Run mode or the desktop's layer on a Wayland compositor (connection may be
// null: none answered).
void RunOnWayland(wayland::SaverBackend::Mode mode, wayland::Connection* connection, x11::X11Os& os,
                  const HackOptions& hack) {
  if (!connection) throw NoDisplay("no Wayland compositor to show the saver on");
  posix::RegistryFile settings(posix::RegistryFile::DefaultPath());
  SpeedOverride registry(settings, hack.Speed);
  BuiltInGlyphs glyphs;
  wayland::SaverBackend backend(mode, *connection, os, registry, glyphs);
  RunSaverForm(backend.Services, backend.Input(), backend.Window(), PrepareForm);
}

}  // namespace

int main(int argc, char** argv) {
  // Through its link of that name: no saver, but the set-up of XScreenSaver's list.
  if (argc > 0) {
    const std::string_view name = argv[0];
    if (name.substr(name.rfind('/') + 1) == XScreenSaverSetupName)
      return RunXScreenSaverSetup(std::vector<std::string>(argv + 1, argv + argc));
  }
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
  const auto x = x11::X11Connection::Open();
  x11::X11Os os(x.get());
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
    posix::RegistryFile registry(posix::RegistryFile::DefaultPath());
    gtk::DialogBackend backend(os, registry, forms::frmConfigDesign);
    RunDialogForm(backend);
  };
  modes.Preview = [&os, &x] {
    // The preview draws into the X window it is given; on Wayland only XWayland has those.
    if (!x && (IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET"))) {
      throw NoDisplay("the preview draws into an X window, and this Wayland session has no X server (XWayland)");
    }
    posix::RegistryFile registry(posix::RegistryFile::DefaultPath());
    x11::PreviewBackend backend(os, x.get(), registry);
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
  if (hack.InWindow) posix::EndByQuitSignal();
  // A mode that could not run is no success.
  return failed ? 1 : exitCode;
}
