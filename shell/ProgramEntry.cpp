/*
 * Makes the one runner call that SaverMode asks for, so ParseCommandLine has to come first; the
 * two modes that work for another program's window are passed over when ParentWindow is 0.
 */
#include "shell/ProgramEntry.h"

#include "shell/Startup.h"

namespace {

void RunMode(const std::function<void()>& mode, const ModeRunners& modes) {
  try {
    if (mode) mode();
  } catch (const std::exception& error) {
    if (modes.ReportError) modes.ReportError(error);
  }
}

}  // namespace

int ProgramEntry(OsServices& os, const ModeRunners& modes) {
  switch (SaverMode) {
    case smRun:
      RunMode(modes.Run, modes);
      // Reached even when Run threw a std::exception, since RunMode catches it.
      if (ForegroundAtStart != 0) os.SetForegroundWindow(ForegroundAtStart);
      break;
    case smConfigure:
      RunMode(modes.Configure, modes);
      break;
    case smPreview:
      if (ParentWindow != 0) RunMode(modes.Preview, modes);
      break;
    case smChangePassword:
      if (ParentWindow != 0) RunMode(modes.ChangePassword, modes);
      break;
  }
  return 0;
}

void ChangePassword(OsServices& os) {
  LibraryHandle library =
      os.LoadLibrary(SystemFilePath(os.GetSystemDirectory(), "MPR.DLL", EmptySystemDirectory::SearchPath));
  if (library == nullptr) return;
  // Looked up at run time, so a library without this entry is simply unloaded again.
  if (void* entry = os.GetProcAddress(library, "PwdChangePasswordA"))
    reinterpret_cast<TPwdChangePasswordA>(entry)("SCRSAVE", ParentWindow, 0, 0);
  os.FreeLibrary(library);
}
