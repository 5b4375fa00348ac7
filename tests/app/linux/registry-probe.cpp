// The dialog's write over the registry file as the Linux program keeps it,
// for the tests under Wine: "registry-probe store N" stores speed N in the
// file $KORVANE_REGISTRY names, as the dialog's OK button does.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/posix/RegistryFile.h"
#include "shell/SpeedStore.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "store") {
    std::fputs("usage: registry-probe store N\n", stderr);
    return 2;
  }
  posix::RegistryFile file(posix::RegistryFile::DefaultPath());
  try {
    StoreSpeed(file, std::stoi(argv[2]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "registry-probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
