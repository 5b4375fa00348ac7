// SIGTERM and SIGINT end a run at once: the handler only raises a flag that the
// event source and the presenter look at.
#pragma once

namespace desktop {

void InstallQuitSignals();
bool QuitSignalled();

}  // namespace desktop
