// SIGTERM, SIGINT and SIGHUP end a run at once: the handler raises a flag and
// makes a pipe readable, so that a wait on the compositor's events ends too.
#pragma once

namespace wayland {

void InstallQuitSignals();
bool QuitSignalled();
// Readable once a quit signal has come.
int QuitSignalFd();

}  // namespace wayland
