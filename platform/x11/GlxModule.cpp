/*
 * Loads the OpenGL module on the first call and keeps the outcome, success or failure, for later
 * calls.
 */
#include "platform/x11/GlxModule.h"

#include <stdexcept>
#include <string>

#include "platform/posix/ModuleLoader.h"

namespace x11 {

GlxModule* LoadGlxModule(const char*& why) {
  // Static, since why points into it after the return.
  static std::string failure;
  static GlxModule* const module = []() -> GlxModule* {
    try {
      return &posix::LoadModule<GlxModule>("korvane-glx.so", KORVANE_MODULE_ENTRY_NAME(KORVANE_GLX_MODULE_ENTRY));
    } catch (const std::runtime_error& error) {
      failure = std::string("the OpenGL module cannot be loaded (") + error.what() + ")";
      return nullptr;
    }
  }();
  why = failure.c_str();
  return module;
}

}  // namespace x11
