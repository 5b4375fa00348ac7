// The program's own modules, each a shared object with one entry point found
// by name, which the program opens only when it needs what they link.
#pragma once

#include <stdexcept>
#include <string>

// An entry point's name carries the version of the interface it gives
// (KorvaneGlxModule2): a module of another build, whose interface differs, has
// no entry of this build's name, and it is refused before any of it runs. Each
// interface keeps its version next to it, as the number given here.
#define KORVANE_MODULE_ENTRY(name, version) KORVANE_MODULE_JOINED(name, version)
#define KORVANE_MODULE_JOINED(name, version) name##version
// The entry's name as a string, for the loader.
#define KORVANE_MODULE_ENTRY_NAME(entry) KORVANE_MODULE_QUOTED(entry)
#define KORVANE_MODULE_QUOTED(entry) #entry

namespace posix {

// Opens fileName from the program's own folder (the build tree), else from
// where the installation puts it, relative to the program or where it was
// meant to go, and gives its entry, with the file it came from in place;
// throws with the loader's messages when none has it. The module stays
// loaded until exit.
void* ModuleEntry(const char* fileName, const char* entryName, std::string& place);

// The module that fileName's entry gives, of the interface Module; throws with
// the loader's messages when none has the entry, or the entry gives no module.
template <typename Module>
Module& LoadModule(const char* fileName, const char* entryName) {
  std::string place;
  using Entry = Module* (*)();
  Module* module = reinterpret_cast<Entry>(ModuleEntry(fileName, entryName, place))();
  if (!module) throw std::runtime_error(place + ": its " + entryName + " gives no module");
  return *module;
}

}  // namespace posix
