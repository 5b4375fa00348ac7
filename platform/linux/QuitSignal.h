// SIGTERM and SIGINT end a run at once: the handler only raises a flag that the
// event source and the presenter look at.
#pragma once

void InstallQuitSignals();
bool QuitSignalled();
