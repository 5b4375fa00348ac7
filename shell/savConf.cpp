/*
 * Drives the speed dialog: the stored speed sets the track bar, each move renames the label, and
 * OK stores the position. The window in ForegroundAtStart is disabled as owner while the dialog is
 * up, and Close, shared by OK and Cancel, enables it again.
 */
#include "shell/savConf.h"

#include <exception>

#include "shell/SpeedStore.h"
#include "shell/Startup.h"

const char* const SpeedNames[6] = {"아주 느림", "조금 느림", "느림", "빠름", "조금 빠름", "아주 빠름"};

TfrmConfig::TfrmConfig(TApplication& application, ConfigView& view) : application_(application), view_(view) {
  FormCreate();
}

void TfrmConfig::CreateParams(TCreateParams& params) {
  if (ForegroundAtStart != 0) {
    params.WndParent = ForegroundAtStart;
    application_.Services().Os.EnableWindow(ForegroundAtStart, false);
  }
}

void TfrmConfig::FormCreate() {
  // Without a stored speed the track bar keeps its designed position.
  if (const auto position = ReadDialogSpeedPosition(application_.Services().Registry))
    view_.SetSpeedBarPosition(*position);
  // Called directly so that the label gets its text even when no position was set.
  SpeedBarChange();
}

void TfrmConfig::SpeedBarChange() {
  const int32_t position = view_.SpeedBarPosition();
  if (position >= 0 && position <= 5) view_.SetSpeedLabel(SpeedNames[position]);
}

void TfrmConfig::butOKClick() {
  std::exception_ptr failure;
  try {
    StoreSpeed(application_.Services().Registry, view_.SpeedBarPosition());
  } catch (...) {
    // Held back so that Close still runs and the owner is enabled again after a failed write.
    failure = std::current_exception();
  }
  Close();
  // The failure is told once the dialog has gone, through the application's error report.
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      application_.HandleException(error);
    }
  }
}

void TfrmConfig::butCancelClick() { Close(); }

void TfrmConfig::Close() {
  if (closed_) return;
  // Set before the calls below, so a Close coming back from the view returns at once.
  closed_ = true;
  FormClose();
  view_.CloseWindow();
}

void TfrmConfig::FormClose() {
  if (ForegroundAtStart != 0) {
    OsServices& os = application_.Services().Os;
    // Done before the dialog's window goes, since Windows would otherwise activate some other
    // window in place of a disabled owner.
    os.EnableWindow(ForegroundAtStart, true);
    os.SetForegroundWindow(ForegroundAtStart);
  }
}
