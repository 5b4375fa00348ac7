// The configuration dialog's logic; each toolkit supplies the window through ConfigView.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ConfigView.h"
#include "platform/vcl/Application.h"

// labSpeed's text for each track-bar position.
extern const char* const SpeedNames[6];

class TfrmConfig : public ConfigForm {
 public:
  // The view's controls exist already, so FormCreate runs here.
  TfrmConfig(TApplication& application, ConfigView& view);

  // Called by the toolkit whenever it creates the dialog's window.
  void CreateParams(TCreateParams& params) override;
  // The user moved the track bar.
  void SpeedBarChange() override;
  // The OK button or Enter.
  void butOKClick() override;
  // The Cancel button or Esc.
  void butCancelClick() override;
  // Every way of closing ends here, the title bar's close box included; a
  // second call does nothing.
  void Close() override;

 private:
  void FormCreate();
  void FormClose();

  TApplication& application_;
  ConfigView& view_;
  bool closed_ = false;
};
