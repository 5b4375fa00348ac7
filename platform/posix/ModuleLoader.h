// The program's own modules, each a shared object with one entry point found
// by name, which the program opens only when it needs what they link.
#pragma once

namespace posix {

// Opens fileName from the program's own folder (the build tree), else from
// where the installation puts it, relative to the program or where it was
// meant to go, and gives its entry; throws with the loader's messages when
// none has it. The module stays loaded until exit.
void* ModuleEntry(const char* fileName, const char* entryName);

}  // namespace posix
