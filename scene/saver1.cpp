#include "scene/saver1.h"

#include <string>

#include "platform/vcl/Registry.h"

namespace {

void DesignStarField(TDGCStarField& field, TStarMode mode, TDGCScreen& screen) {
  field.StarMode = mode;
  field.NumberOfStars = 200;
  field.Velocity = 2;
  field.Towards = true;
  field.Erase = true;
  field.DGCScreen = &screen;
}

}  // namespace

TKORVANE::TKORVANE(TApplication& application, std::span<const uint8_t> imageLibrary)
    : Application(application), DGCScreen1(application), Timer1(application) {
  DGCImageLib1.LoadFromBytes(imageLibrary);

  DGCScreen1.DisplayMode = dm640x480x8;
  DGCScreen1.BackBuffers = 1;
  DGCScreen1.FlippingEnabled = false;
  DGCScreen1.PaletteCycle = true;
  DGCScreen1.ImageLibrary = &DGCImageLib1;
  DGCScreen1.BeepOnException = true;
  DGCScreen1.Debug = true;
  DGCScreen1.OnActivate = [this] { FormActivate(); };
  DGCScreen1.OnInitialize = [this] { DGCScreen1Initialize(); };
  DGCScreen1.OnFlip = [this] { DGCScreen1Flip(); };
  // The frame step turned the flag for a flip that did not come.
  DGCScreen1.OnFlipFailed = [this] { GdiPageVisible = !GdiPageVisible; };
  DGCScreen1.OnPaint = [this] { DGCScreen1Paint(); };

  DesignStarField(DGCStarField1, ThreeD, DGCScreen1);
  DesignStarField(DGCStarField2, Horizontal, DGCScreen1);
  DesignStarField(DGCStarField3, Vertical, DGCScreen1);

  Timer1.OnTimer = [this] { Timer1Timer(); };

  FormCreate();
}

void TKORVANE::FormCreate() {
  OsServices& os = Application.Services().Os;
  GdiPageVisible = true;
  os.SetScreenSaverRunning(true);
  MouseMoveTolerance = 6;
  os.ShowCursor(false);
}

void TKORVANE::FormClose() {
  OsServices& os = Application.Services().Os;
  os.SetScreenSaverRunning(false);
  os.ShowCursor(true);
}

void TKORVANE::Close() {
  if (closed_) return;
  closed_ = true;
  FormClose();
  Application.Terminate();
}

// ---- Keys and mouse ---------------------------------------------------------

void TKORVANE::FormKeyPress(char key) {
  if (key == '-') SpeedLevel -= 1;
  if (key == '=') SpeedLevel += 1;

  if (SpeedLevel < 0) SpeedLevel = 0;
  if (SpeedLevel == 7) SpeedLevel = 6;

  // Esc is no different: any character but the two speed keys is an exit request.
  if (key != '-' && key != '=') {
    RequestExit();
    return;
  }

  BouncerSpeedX = SpeedLevel;
  SpeedDisplayTicks = 20;
}

void TKORVANE::FormMouseDown() { RequestExit(); }

void TKORVANE::FormMouseMove() { CountMouseEvent(); }

void TKORVANE::FormMouseUp() { CountMouseEvent(); }

void TKORVANE::Timer1Timer() { MouseMoveTolerance = 6; }

void TKORVANE::CountMouseEvent() {
  if (MouseMoveTolerance > 0)
    MouseMoveTolerance -= 1;
  else
    RequestExit();
}

// ---- Window messages --------------------------------------------------------

TMessageAnswer TKORVANE::WMSysCommand(uint32_t command) {
  // No second saver while this one runs.
  if (command == SC_SCREENSAVE) return {true, 1};
  return {false, 0};
}

// Swallowed, so that only keys producing a character reach FormKeyPress.
void TKORVANE::WMKeyDown() {}

void TKORVANE::WMSysKeyDown() { RequestExit(); }

// ---- Display events ---------------------------------------------------------

void TKORVANE::DGCScreen1Paint() { DGCScreen1.Flip(); }

// ---- Exit -------------------------------------------------------------------

void TKORVANE::RequestExit() {
  DGCScreen1.FlippingEnabled = false;
  // The password dialog is drawn on the window system's page: show it.
  const bool flipped = !GdiPageVisible && FlipOnExitPath();

  CheckPassword();

  // Back to the page order the frame step's toggle assumes.
  if (flipped) FlipOnExitPath();
  // A scene whose set-up broke off has nothing to animate.
  DGCScreen1.FlippingEnabled = setUpComplete_;
}

void TKORVANE::CheckPassword() {
  TRegistry registry(Application.Services().Registry);
  if (!registry.OpenKey("Control Panel\\desktop", false)) {
    CloseSaver();
    return;
  }

  // A missing value, or one that is not a DWORD, means no password is set.
  int32_t usePassword = 0;
  try {
    usePassword = registry.ReadInteger("ScreenSaveUsePassword");
  } catch (const ERegistryException&) {
  }
  if (usePassword == 0) {
    CloseSaver();
    return;
  }

  OsServices& os = Application.Services().Os;
  os.ShowCursor(true);
  LibraryHandle library =
      os.LoadLibrary(SystemFilePath(os.GetSystemDirectory(), "PASSWORD.CPL", EmptySystemDirectory::Root));
  if (library == nullptr) {
    CloseSaver();
  } else {
    auto verify = reinterpret_cast<TVerifyScreenSavePwd>(os.GetProcAddress(library, "VerifyScreenSavePwd"));
    // A library without the check cannot ask for the password: leave as without one.
    if (verify == nullptr || verify(Handle) != 0) CloseSaver();
    os.FreeLibrary(library);
  }

  MouseMoveTolerance = 6;
  os.ShowCursor(false);
}

// A display that fails on the way out beeps, and the saver still ends: the
// exit must never be blocked.
bool TKORVANE::FlipOnExitPath() {
  try {
    DGCScreen1.Flip();
    return true;
  } catch (const std::exception& error) {
    Application.HandleException(error);
    return false;
  }
}

void TKORVANE::CloseSaver() {
  OsServices& os = Application.Services().Os;
  os.SetScreenSaverRunning(false);
  os.ShowCursor(true);
  try {
    DGCScreen1.FadeOut(100);
  } catch (const std::exception& error) {
    Application.HandleException(error);
  }
  Close();
}
