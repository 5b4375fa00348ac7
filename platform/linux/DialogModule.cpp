/*
 * Finds the dialog module's entry function by name, calls it and keeps the pointer it returns.
 */
#include "platform/linux/DialogModule.h"

#include <stdexcept>

#include "platform/linux/ModuleLoader.h"

namespace desktop {

namespace {

DialogModule* Load() {
  try {
    using Entry = DialogModule* (*)();
    return reinterpret_cast<Entry>(ModuleEntry("korvane-gtk.so", KORVANE_DIALOG_MODULE_ENTRY))();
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

}  // namespace desktop
