#include "platform/posix/ModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace posix {

#ifndef KORVANE_MODULE_DIR
#define KORVANE_MODULE_DIR "/usr/local/lib/korvane"
#define KORVANE_MODULE_FROM_PROGRAM "../lib/korvane"
#endif

void* ModuleEntry(const char* fileName, const char* entryName) {
  std::vector<std::filesystem::path> places;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    places.push_back(program.parent_path() / fileName);  // the build tree
    places.push_back(program.parent_path() / KORVANE_MODULE_FROM_PROGRAM / fileName);
  }
  places.push_back(std::filesystem::path(KORVANE_MODULE_DIR) / fileName);
  std::string failures;
  for (const std::filesystem::path& place : places) {
    void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      failures += std::string(failures.empty() ? "" : "; ") + dlerror();
      continue;
    }
    // Never unloaded: GTK and OpenGL's drivers keep threads and handlers of
    // their own until exit.
    if (void* entry = dlsym(library, entryName)) return entry;
    failures += std::string(failures.empty() ? "" : "; ") + place.string() + " has no " + entryName;
    dlclose(library);
  }
  throw std::runtime_error(failures);
}

}  // namespace posix
