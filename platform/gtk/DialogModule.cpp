/*
 * Loads the dialog's module on first use, keeps it for later calls, and puts the dialog's name
 * before a loader error.
 */
#include "platform/gtk/DialogModule.h"

#include <stdexcept>

#include "platform/posix/ModuleLoader.h"

namespace gtk {

namespace {

DialogModule* Load() {
  try {
    return &posix::LoadModule<DialogModule>("korvane-gtk.so", KORVANE_MODULE_ENTRY_NAME(KORVANE_DIALOG_MODULE_ENTRY));
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(std::string("the dialog's module cannot be loaded: ") + failure.what());
  }
}

}  // namespace

DialogModule& LoadDialogModule() {
  // If Load throws, the static stays unset and the next call tries again.
  static DialogModule* module = Load();
  return *module;
}

}  // namespace gtk
