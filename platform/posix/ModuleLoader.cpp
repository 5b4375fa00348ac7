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

void* ModuleEntry(const char* fileName, const char* entryName, std::string& place) {
  std::vector<std::filesystem::path> places;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    places.push_back(program.parent_path() / fileName);  // the build tree
    places.push_back(program.parent_path() / KORVANE_MODULE_FROM_PROGRAM / fileName);
  }
  places.push_back(std::filesystem::path(KORVANE_MODULE_DIR) / fileName);
  std::string failures;
  for (const std::filesystem::path& path : places) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      failures += std::string(failures.empty() ? "" : "; ") + dlerror();
      continue;
    }
    // Never unloaded: GTK and OpenGL's drivers keep threads and handlers of
    // their own until exit.
    if (void* entry = dlsym(library, entryName)) {
      place = path.string();
      return entry;
    }
    // Built before or after this program: its interface is another.
    failures += std::string(failures.empty() ? "" : "; ") + path.string() + " has no " + entryName +
                ", so it is not of this build";
    dlclose(library);
  }
  throw std::runtime_error(failures);
}

}  // namespace posix
