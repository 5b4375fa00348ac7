// korvane: the screen saver on a Linux desktop.
#include <cstdio>
#include <exception>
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
#include "platform/linux/X11Windows.h"
#include "platform/vcl/Application.h"
#include "resources/SceneImages.h"
#include "resources/forms.h"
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

void RunSaver(LinuxOs& os) {
  InstallQuitSignals();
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
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto x = x11::Connection::Open();
  LinuxOs os(x.get());
  ParseCommandLine(arguments, os);

  bool failed = false;
  ModeRunners modes;
  modes.Run = [&os] { RunSaver(os); };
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
