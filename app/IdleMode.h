// korvane --idle: the watcher that starts the saver after a time without input.
#pragma once

#include <cstdint>

// Loads the watcher's module and runs it until a quit signal; seconds 0 takes
// the desktop's delay. Returns the exit status.
int RunIdleWatcher(uint32_t seconds);
