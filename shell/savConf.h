// The configuration dialog's logic; each toolkit supplies the window through ConfigView.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os.h"
#include "platform/vcl/Application.h"

// The controls the handlers touch, as a toolkit's dialog provides them.
class ConfigView {
 public:
  virtual ~ConfigView() = default;
  // The track bar keeps any position within its Min..Max. Setting it from code
  // does not run SpeedBarChange.
  virtual void SetSpeedBarPosition(int32_t position) = 0;
  virtual int32_t SpeedBarPosition() = 0;
  virtual void SetSpeedLabel(const std::string& text) = 0;
  // Takes the window away; the dialog being the main form, that ends the
  // message loop.
  virtual void CloseWindow() = 0;
};

// The parameters the toolkit creates the dialog's window with.
struct TCreateParams {
  WindowHandle WndParent = 0;  // the owner window, 0 for none
};

// labSpeed's text for each track-bar position.
extern const char* const SpeedNames[6];

class TfrmConfig {
 public:
  // The view's controls exist already, so FormCreate runs here.
  TfrmConfig(TApplication& application, ConfigView& view);

  // Called by the toolkit whenever it creates the dialog's window.
  void CreateParams(TCreateParams& params);
  // The user moved the track bar.
  void SpeedBarChange();
  // The OK button or Enter.
  void butOKClick();
  // The Cancel button or Esc.
  void butCancelClick();
  // Every way of closing ends here, the title bar's close box included; a
  // second call does nothing.
  void Close();

 private:
  void FormCreate();
  void FormClose();

  TApplication& application_;
  ConfigView& view_;
  bool closed_ = false;
};
