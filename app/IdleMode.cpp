#include "app/IdleMode.h"

#include <cstdio>
#include <stdexcept>

#include "platform/idle/IdleModule.h"
#include "platform/linux/ModuleLoader.h"
#include "platform/linux/QuitSignal.h"

int RunIdleWatcher(uint32_t seconds) {
  idle::Entry watch = nullptr;
  try {
    watch = reinterpret_cast<idle::Entry>(desktop::ModuleEntry("korvane-idle.so", KORVANE_IDLE_MODULE_ENTRY));
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "korvane --idle: the watcher's module cannot be loaded: %s\n", failure.what());
    return 1;
  }
  desktop::InstallQuitSignals();
  // The same program as the saver, even once a newer one has been installed over it.
  const idle::Request request{seconds, "/proc/self/exe", desktop::QuitSignalFd()};
  return watch(request);
}
