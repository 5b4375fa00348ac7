// The configuration dialog with the system's own controls, laid out from the
// form design: statics, a track bar of the common controls, push buttons.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ConfigView.h"
#include "platform/FormDesign.h"
#include "platform/win32/MessageEvents.h"
#include "platform/win32/Win32.h"

namespace win32 {

class ConfigDialog : public ConfigView {
 public:
  explicit ConfigDialog(const forms::FormDesign& design);
  ~ConfigDialog() override;
  ConfigDialog(const ConfigDialog&) = delete;
  ConfigDialog& operator=(const ConfigDialog&) = delete;

  // Creates the window (the form's CreateParams decide its owner), centred, and
  // shows it; Enter and Esc are read from the events' messages.
  void Show(ConfigForm& form, MessageEvents& events);
  // Called once the window has gone.
  std::function<void()> OnClosed;

  // Until the window exists these keep what is set, for it to start with.
  void SetSpeedBarPosition(int32_t position) override;
  int32_t SpeedBarPosition() override;
  void SetSpeedLabel(const std::string& text) override;
  void CloseWindow() override;

 private:
  template <typename Owner>
  friend LRESULT CALLBACK win32::OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  HFONT FontFor(const forms::FontDesign& font) const;
  HFONT FontOf(const forms::ControlDesign& control) const;
  // Lays the controls and fonts out anew for another dpi, in the frame given.
  void ChangeDpi(UINT dpi, const RECT& suggested);

  const forms::FormDesign& design_;
  ConfigForm* form_ = nullptr;
  HWND window_ = nullptr;
  HWND speedBar_ = nullptr;
  HWND speedLabel_ = nullptr;
  HWND redLabel_ = nullptr;
  HFONT formFont_ = nullptr;
  HFONT controlFont_ = nullptr;
  UINT dpi_ = 96;
  std::vector<std::pair<HWND, const forms::ControlDesign*>> controls_;
  int32_t position_;
  std::wstring label_;
};

}  // namespace win32
