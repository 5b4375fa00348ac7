// Seam for the configuration dialog: the toolkit's window and the form's
// handlers that it calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/OsServices.h"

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

// The handlers of the dialog's form, called by the toolkit's window.
class ConfigForm {
 public:
  virtual ~ConfigForm() = default;
  // Called whenever the toolkit creates the dialog's window.
  virtual void CreateParams(TCreateParams& params) = 0;
  // The user moved the track bar.
  virtual void SpeedBarChange() = 0;
  // The OK button or Enter.
  virtual void butOKClick() = 0;
  // The Cancel button or Esc.
  virtual void butCancelClick() = 0;
  // Every way of closing ends here, the title bar's close box included.
  virtual void Close() = 0;
};
