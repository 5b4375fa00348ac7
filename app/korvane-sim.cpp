// korvane-sim: runs the saver headless on the simulated 60 Hz display: the
// form's real life from creation through set-up and frames to its close.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/SimDriver.h"
#include "app/SimOptions.h"
#include "app/SimTrace.h"
#include "platform/headless/Backend.h"
#ifndef _WIN32
#include "platform/headless/Png.h"
#endif
#include "platform/Rtl.h"
#include "platform/vcl/Application.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/SceneImages.h"
#include "scene/saver1.h"
#ifndef _WIN32
#include "platform/linux/RegistryFile.h"
#else
#include "platform/win32/Win32Registry.h"
#endif

namespace {

std::unique_ptr<RegistryBackend> StoredSettings() {
#ifndef _WIN32
  return std::make_unique<desktop::RegistryFile>(desktop::RegistryFile::DefaultPath());
#else
  return std::make_unique<win32::Win32Registry>();
#endif
}

}  // namespace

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

  std::ofstream trace;
  if (!options.TracePath.empty()) {
    trace.open(options.TracePath, std::ios::binary | std::ios::trunc);
    if (!trace) {
      std::fprintf(stderr, "korvane-sim: cannot write %s\n", options.TracePath.c_str());
      return 1;
    }
  }
  const auto write = [&](const std::string& line) {
    if (trace.is_open()) trace << line;
  };

  SetRandomizeBase(options.Seed);
  BuiltInGlyphs glyphs;
  const std::unique_ptr<RegistryBackend> registry = StoredSettings();
  headless::Backend backend(&glyphs, registry.get());
  if (!options.RecordDir.empty()) {
#ifdef _WIN32
    std::fprintf(stderr, "korvane-sim: this build records no frames\n");
    return 2;
#else
    std::filesystem::create_directories(options.RecordDir);
    backend.Display.OnPresent = [&, presents = int64_t(0)]() mutable {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(++presents));
      headless::WriteIndexedPng(options.RecordDir + name, backend.Display.Width(), backend.Display.Height(),
                                backend.Display.Page(), backend.Display.Palette());
    };
#endif
  }

  TApplication app(backend.Services);
  TKORVANE form(app, SceneImageLibrary());
  SimDriver driver(backend, form, options.Events);

  driver.Start();
  // A page checksum only when tracing: it sums the whole page.
  const auto traceFrame = [&](int64_t frame, bool flipped) {
    if (trace.is_open()) trace << TraceLine(form, frame, flipped, PageCrc32(backend.Display));
  };
  traceFrame(0, false);
  for (int64_t frame = 1; frame <= options.Frames; ++frame) {
    const bool flipped = driver.Frame();
    if (form.Closed()) {
      write(ClosedLine(frame));
      return 0;
    }
    traceFrame(frame, flipped);
  }
  return 0;
}
