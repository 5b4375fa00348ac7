// The speed dialog's toolkit, GTK, in a module of its own (korvane-gtk.so)
// that only the configure mode loads: linked into the program, GTK and the
// forty libraries it brings would be loaded and set up at every start of the
// saver too, before its first frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ConfigView.h"
#include "platform/EventSource.h"
#include "platform/FormDesign.h"
#include "platform/posix/ModuleLoader.h"

namespace gtk {

// The dialog's window, laid out from the form design.
class DialogView : public ConfigView {
 public:
  // Creates the window for the form (its CreateParams decide the owner) and shows it.
  virtual void Show(ConfigForm& form) = 0;
  // Called once the window has gone.
  std::function<void()> OnClosed;
};

// What the module gives; every call through its virtual functions, so that
// the program needs none of the module's symbols.
class DialogModule {
 public:
  virtual ~DialogModule() = default;
  // False when the toolkit cannot reach a display.
  virtual bool Start() = 0;
  // The toolkit's main loop as the application's event source.
  virtual EventSource& Events() = 0;
  virtual std::unique_ptr<DialogView> MakeDialog(const forms::FormDesign& design) = 0;
  // A modal message box with an error's text.
  virtual void ShowError(const std::string& message) = 0;
};

// Loads the module (once, as posix::ModuleEntry finds it); throws with the loader's
// messages when none has it.
DialogModule& LoadDialogModule();

}  // namespace gtk

// The version of everything above that the module and the program share
// (ConfigView, EventSource and the form design included). Whoever changes any
// of it makes this the next number: a module of another build is then refused,
// and the dialog fails with one line.
#define KORVANE_DIALOG_MODULE_VERSION 2
// The module's one entry point, found by name: KorvaneDialogModule2.
#define KORVANE_DIALOG_MODULE_ENTRY KORVANE_MODULE_ENTRY(KorvaneDialogModule, KORVANE_DIALOG_MODULE_VERSION)
extern "C" gtk::DialogModule* KORVANE_DIALOG_MODULE_ENTRY();
