// The configuration dialog as HTML over the page: its form design's controls
// where the design puts them, at 96 dpi, in the element "dialog".
#pragma once

#include <functional>
#include <string>

#include "platform/ConfigView.h"
#include "platform/FormDesign.h"

namespace web {

class ConfigDialog : public ConfigView {
 public:
  explicit ConfigDialog(const forms::FormDesign& design);

  // Builds the controls afresh, the track bar at its designed position.
  void Create();
  // Shows them, their events going to form's handlers until the dialog closes.
  void Show(ConfigForm& form);

  void SetSpeedBarPosition(int32_t position) override;
  int32_t SpeedBarPosition() override;
  void SetSpeedLabel(const std::string& text) override;
  void CloseWindow() override;
  // Once the dialog has gone.
  std::function<void()> OnClosed;

 private:
  const forms::FormDesign& design_;
  ConfigForm* form_ = nullptr;
};

}  // namespace web
