// SIGUSR1 starts the hack's scene again: screen lockers send it to their saver
// when their password prompt closes (xsecurelock), expecting a cheap reset
// rather than the end the signal's default would be.
#pragma once

namespace posix {

void InstallRestartSignal();
// Whether the signal came since the last look.
bool TakeRestartSignal();

}  // namespace posix
