/*
 * Loads the idle watcher from a separate module at run time and hands it one request: the delay,
 * this program's path and the quit signal's descriptor; what the watcher returns becomes the exit
 * status.
 */
#include "app/IdleMode.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/idle/IdleModule.h"
#include "platform/posix/ModuleLoader.h"
#include "platform/posix/QuitSignal.h"

int RunIdleWatcher(uint32_t seconds) {
  idle::Entry watch = nullptr;
  try {
    std::string place;
    watch = reinterpret_cast<idle::Entry>(
        posix::ModuleEntry("korvane-idle.so", KORVANE_MODULE_ENTRY_NAME(KORVANE_IDLE_MODULE_ENTRY), place));
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "korvane --idle: the watcher's module cannot be loaded: %s\n", failure.what());
    return 1;
  }
  posix::InstallQuitSignals();
  // This program by its name, so that the saver shows as korvane, not as exe.
  std::error_code error;
  // Given an error code, the call does not throw: a failed read sets it, and the link itself then
  // serves as the path.
  std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) program = "/proc/self/exe";
  const idle::Request request{seconds, program, posix::QuitSignalFd()};
  return watch(request);
}
