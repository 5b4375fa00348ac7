// The speed dialog's backend: GTK 3 from a module of its own (korvane-gtk.so),
// loaded only by the configure mode, and the mode's assembly of it.
//
//  [x] laid out from the form design
//  [x] its owner blocked by a modal transient (X has no disabled windows)
//  [x] a quit signal closes it as its close button does
//  [x] no display, or a module that cannot be loaded: one line, status 1
//  [x] a module of another build (its interface's version is in the entry's
//      name) or one whose entry gives no module: one line, status 1
//  [x] too few file descriptors to start the toolkit (ulimit -n): one line,
//      status 1, before GTK is loaded
//  [ ] descriptors that run out while the dialog is up: GLib still ends the
//      program with a trap
#pragma once

#include <memory>
#include <string>

#include "platform/FormDesign.h"
#include "platform/Platform.h"
#include "platform/SteadyClock.h"
#include "platform/gtk/DialogModule.h"
#include "platform/posix/QuitSignal.h"

namespace gtk {

// Configure mode: the GTK dialog, from its module; throws NoDisplay without a display.
class DialogBackend {
 public:
  DialogBackend(OsServices& os, RegistryBackend& registry, const forms::FormDesign& design);
  DialogView& View() { return *view_; }
  void Show(ConfigForm& form) {
    form_ = &form;
    view_->Show(form);
  }
  // A modal message box with an error's text.
  static void ShowError(const std::string& message) { LoadDialogModule().ShowError(message); }

 private:
  // A quit signal closes the dialog as its close button does.
  bool quitSignals_ = (posix::InstallQuitSignals(), true);
  DialogModule& gtk_;
  NoPage page_;
  NoGlyphs glyphs_;
  SteadyClock clock_;
  std::unique_ptr<DialogView> view_;
  ConfigForm* form_ = nullptr;
  posix::QuitSignalEvents events_{gtk_.Events(), [this] {
                                    if (form_) form_->Close();
                                  }};

 public:
  Platform Services;
};

}  // namespace gtk
