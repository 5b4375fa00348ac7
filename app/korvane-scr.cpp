// korvane.scr: the screen saver on Windows, every mode the display settings ask for.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/Modes.h"
#include "platform/win32/Backend.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/Forms.h"
#include "shell/ProgramEntry.h"
#include "shell/Startup.h"

namespace {

// The arguments after the program's path, split from the raw command line.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments = SplitCommandLine(win32::Utf8(GetCommandLineW()));
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  win32::Win32Os os;
  // As the system's screen-saver library does: no argument opens the dialog.
  ParseCommandLine(Arguments(), os, smConfigure);
  // One saver at a time: a second one (a preview click as the idle timer
  // fires) leaves at once, and brings no window to the front over the first.
  std::optional<win32::SaverSlot> slot;
  if (SaverMode == smRun && !slot.emplace().Taken()) return 0;

  ModeRunners modes;
  modes.Run = [&os] {
    BuiltInGlyphs glyphs;
    win32::SaverBackend backend(os, glyphs);
    RunSaverForm(backend.Services, backend.Input(), backend.Window());
  };
  modes.Configure = [&os] {
    win32::DialogBackend backend(os, forms::frmConfigDesign);
    RunDialogForm(backend);
  };
  modes.Preview = [&os] {
    win32::PreviewBackend backend(os);
    RunPreviewMode(backend);
  };
  modes.ChangePassword = [&os] { ChangePassword(os); };
  modes.ReportError = [](const std::exception& error) { win32::DialogBackend::ShowError(error.what()); };
  return ProgramEntry(os, modes);
}
