// korvane: the screen saver on a Linux desktop.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/linux/FreeTypeGlyphs.h"
#include "platform/linux/LinuxOs.h"
#include "platform/linux/QuitSignal.h"
#include "platform/linux/RegistryFile.h"
#include "platform/linux/SdlEvents.h"
#include "platform/linux/SdlScreen.h"
#include "platform/linux/SteadyClock.h"
#include "platform/linux/X11Windows.h"
#include "platform/vcl/Application.h"
#include "resources/SceneImages.h"
#include "scene/saver1.h"
#include "shell/Startup.h"

namespace {

void Fail(const std::string& message) { std::fprintf(stderr, "korvane: %s\n", message.c_str()); }

int RunSaver(LinuxOs& os) {
  InstallQuitSignals();
  {
    // The font first: finding it can take a while, and the screen should not
    // stand black meanwhile.
    FreeTypeGlyphs glyphs;
    SdlVideo video;
    SdlScreen screen("KORVANE");
    SdlEvents events(screen);
    SteadyClock clock;
    RegistryFile registry(RegistryFile::DefaultPath());
    Platform platform{os, registry, screen, glyphs, clock, events};
    TApplication application(platform);
    TKORVANE form(application, SceneImageLibrary());
    form.Handle = screen.Handle();

    // Input that arrives after the form has closed has nobody left to end.
    const auto toForm = [&form](void (TKORVANE::*handler)()) {
      return [&form, handler] {
        if (!form.Closed()) (form.*handler)();
      };
    };
    events.Input.KeyPress = [&form](char key) {
      if (!form.Closed()) form.FormKeyPress(key);
    };
    events.Input.SysKeyDown = toForm(&TKORVANE::WMSysKeyDown);
    events.Input.MouseDown = toForm(&TKORVANE::FormMouseDown);
    events.Input.MouseMove = toForm(&TKORVANE::FormMouseMove);
    events.Input.MouseUp = toForm(&TKORVANE::FormMouseUp);
    events.Input.Deactivated = [&application] { application.Deactivate(); };
    events.Input.Activated = [&application] { application.Activate(); };
    // A signal ends the saver at once: closed, without the fade.
    events.Input.Quit = [&form] { form.Close(); };

    // Showing the main form activates it; that first activation sets the scene up.
    application.Activate();
    application.Run();
  }
  if (ForegroundAtStart != 0) os.SetForegroundWindow(ForegroundAtStart);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto x = x11::Connection::Open();
  LinuxOs os(x.get());
  ParseCommandLine(arguments, os);
  try {
    switch (SaverMode) {
      case smRun:
        return RunSaver(os);
      case smConfigure:
      case smPreview:
      case smChangePassword:
        return 0;
    }
  } catch (const NoDisplay& error) {
    Fail(std::string("no display to show the saver on (") + error.what() + ")");
    return 1;
  } catch (const std::exception& error) {
    Fail(error.what());
    return 1;
  }
  return 0;
}
