// The configuration dialog in GTK 3, laid out from the form design, and the
// GLib main loop as the application's event source: the module korvane-gtk.so.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ConfigView.h"
#include "platform/EventSource.h"
#include "platform/FormDesign.h"
#include "platform/gtk/DialogModule.h"

typedef struct _GtkWidget GtkWidget;

namespace gtk {

// False when GTK cannot reach a display.
bool StartGtk();

class GtkEvents : public EventSource {
 public:
  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override;
};

// A modal message box with the application's error text.
void ShowGtkError(const std::string& message);

class GtkConfigDialog : public DialogView {
 public:
  explicit GtkConfigDialog(const forms::FormDesign& design);
  ~GtkConfigDialog() override;
  GtkConfigDialog(const GtkConfigDialog&) = delete;
  GtkConfigDialog& operator=(const GtkConfigDialog&) = delete;

  void Show(ConfigForm& form) override;

  void SetSpeedBarPosition(int32_t position) override;
  int32_t SpeedBarPosition() override;
  void SetSpeedLabel(const std::string& text) override;
  void CloseWindow() override;

 private:
  static void SpeedBarMoved(void* range, GtkConfigDialog* self);
  static int KeyPressed(GtkWidget* window, void* event, GtkConfigDialog* self);
  static int DeleteEvent(GtkWidget* window, void* event, GtkConfigDialog* self);
  static int FocusInTabOrder(GtkWidget* area, int direction, GtkConfigDialog* self);

  const forms::FormDesign& design_;
  ConfigForm* form_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWidget* speedBar_ = nullptr;
  GtkWidget* speedLabel_ = nullptr;
  GtkWidget* okButton_ = nullptr;
  GtkWidget* cancelButton_ = nullptr;
  std::vector<GtkWidget*> tabOrder_;  // the controls that take the focus, in the form's order
  unsigned long speedBarHandler_ = 0;
  WindowHandle owner_ = 0;
};

}  // namespace gtk
