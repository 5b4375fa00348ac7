// korvane-sim: runs the saver headless on the simulated 60 Hz display.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/SimOptions.h"
#include "platform/headless/Backend.h"
#include "platform/headless/Png.h"
#include "platform/rtl.h"

int main(int argc, char** argv) {
  SimOptions options;
  try {
    options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  if (options.Help) {
    std::fputs(SimUsage, stdout);
    return 0;
  }
  SetRandomizeBase(options.Seed);
  headless::Backend backend;
  int64_t flips = 0;
  if (!options.RecordDir.empty()) {
    std::filesystem::create_directories(options.RecordDir);
    backend.Display.OnPresent = [&] {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(++flips));
      WriteIndexedPng(options.RecordDir + name, backend.Display.Width(), backend.Display.Height(),
                      backend.Display.Page(), backend.Display.Palette());
    };
  }
  // The scene plugs in here.
  return 0;
}
