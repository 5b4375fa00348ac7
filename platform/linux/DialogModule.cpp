#include "platform/linux/DialogModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace desktop {

#ifndef KORVANE_MODULE_DIR
#define KORVANE_MODULE_DIR "/usr/local/lib/korvane"
#define KORVANE_MODULE_FROM_PROGRAM "../lib/korvane"
#endif

namespace {

constexpr const char* ModuleName = "korvane-gtk.so";

DialogModule* Load() {
  std::vector<std::filesystem::path> places;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    places.push_back(program.parent_path() / ModuleName);  // the build tree
    places.push_back(program.parent_path() / KORVANE_MODULE_FROM_PROGRAM / ModuleName);
  }
  places.push_back(std::filesystem::path(KORVANE_MODULE_DIR) / ModuleName);
  std::string failures;
  for (const std::filesystem::path& place : places) {
    void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      failures += std::string(failures.empty() ? "" : "; ") + dlerror();
      continue;
    }
    using Entry = DialogModule* (*)();
    if (const auto entry = reinterpret_cast<Entry>(dlsym(library, KORVANE_DIALOG_MODULE_ENTRY))) {
      // Never unloaded: GTK keeps threads and handlers of its own until exit.
      return entry();
    }
    failures += std::string(failures.empty() ? "" : "; ") + place.string() + " has no " + KORVANE_DIALOG_MODULE_ENTRY;
    dlclose(library);
  }
  throw std::runtime_error("the dialog's module cannot be loaded: " + failures);
}

}  // namespace

DialogModule& LoadDialogModule() {
  static DialogModule* module = Load();
  return *module;
}

}  // namespace desktop
