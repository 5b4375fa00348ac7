// korvane.scr: the screen saver on Windows, every mode the display settings ask for.
#include <exception>
#include <string>
#include <vector>

#include "platform/linux/SteadyClock.h"
#include "platform/vcl/Application.h"
#include "resources/SceneImages.h"
#include "resources/forms.h"
#include "scene/SaverInput.h"
#include "scene/saver1.h"
#include "shell/ProgramEntry.h"
#include "shell/Startup.h"
#include "shell/preview.h"
#include "shell/savConf.h"
#include "platform/win32/ConfigDialog.h"
#include "platform/win32/GdiGlyphs.h"
#include "platform/win32/MessageEvents.h"
#include "platform/win32/SaverScreen.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Os.h"
#include "platform/win32/Win32Preview.h"
#include "platform/win32/Win32Registry.h"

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

void ShowErrorBox(const std::string& message) {
  MessageBoxW(nullptr, win32::Wide(message).c_str(), L"KORVANE", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void RunSaver(Win32Os& os) {
  GdiGlyphs glyphs;
  SaverScreen screen(L"KORVANE");
  MessageEvents events;
  SteadyClock clock;
  Win32Registry registry;
  Platform platform{os, registry, screen, glyphs, clock, events};
  TApplication application(platform);
  TKORVANE form(application, SceneImageLibrary());
  form.Handle = screen.Handle();

  ConnectSaverInput(screen.Input, form);
  // The system tells every change of activation, also the one at the start.
  screen.Input.Deactivated = [&application] {
    if (application.Active()) application.Deactivate();
  };
  screen.Input.Activated = [&application] {
    if (!application.Active()) application.Activate();
  };

  // Showing the main form activates it; that first activation sets the scene up.
  application.Activate();
  application.Run();
}

void RunConfigure(Win32Os& os) {
  MessageEvents events;
  NoPage page;
  NoGlyphs glyphs;
  SteadyClock clock;
  Win32Registry registry;
  Platform platform{os, registry, page, glyphs, clock, events};
  TApplication application(platform);
  application.ShowError = ShowErrorBox;

  ConfigDialog view(forms::frmConfigDesign);
  view.OnClosed = [&application] { application.Terminate(); };
  TfrmConfig form(application, view);
  view.Show(form, events);
  application.Run();
}

void RunPreviewMode(Win32Os& os) {
  WakeEvents events;
  NoPage page;
  NoGlyphs glyphs;
  SteadyClock clock;
  Win32Registry registry;
  Platform platform{os, registry, page, glyphs, clock, events};
  TApplication application(platform);
  Win32PreviewWindows windows(application, events);
  RunPreview(application, windows);
}

// The arguments after the program's path, split from the raw command line.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments = SplitCommandLine(win32::Utf8(GetCommandLineW()));
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Win32Os os;
  ParseCommandLine(Arguments(), os);

  ModeRunners modes;
  modes.Run = [&os] { RunSaver(os); };
  modes.Configure = [&os] { RunConfigure(os); };
  modes.Preview = [&os] { RunPreviewMode(os); };
  modes.ChangePassword = [&os] { ChangePassword(os); };
  modes.ReportError = [](const std::exception& error) { ShowErrorBox(error.what()); };
  return ProgramEntry(os, modes);
}
