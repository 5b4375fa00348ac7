// korvane-sim: runs the saver headless on the simulated 60 Hz display: the
// form's real life from creation through set-up and frames to its close.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/SimDriver.h"
#include "app/SimOptions.h"
#include "app/SimOutputs.h"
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
#include "platform/posix/RegistryFile.h"
#else
#include "platform/win32/Win32Registry.h"
#endif

namespace {

// Turns the command line into options, opens the outputs, then builds glyphs, settings store,
// backend, application, form and driver in that order, since each is handed to a later one.
// TraceFrames then drives the run; trace lines and recorded pages reach the same SimOutputs by
// separate callbacks, and its failure stops the run. The exit status is 0 for success, 1 for a
// failed output and 2 for refused arguments.
std::unique_ptr<RegistryBackend> StoredSettings() {
#ifndef _WIN32
  return std::make_unique<posix::RegistryFile>(posix::RegistryFile::DefaultPath());
#else
  return std::make_unique<win32::Win32Registry>();
#endif
}

// Every output that fails ends the run with one line and status 1.
int OutputFailed(const std::string& what) {
  std::fprintf(stderr, "korvane-sim: %s\n", what.c_str());
  return 1;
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
    // stdout is buffered, so a full disk may show only at the flush; both results are checked.
    if (std::fputs(SimUsage, stdout) < 0 || std::fflush(stdout) != 0) {
      return OutputFailed(std::string("cannot write the usage: ") + std::strerror(errno));
    }
    return 0;
  }
#ifdef _WIN32
  // Refused before outputs.Open is reached, with the same status as a bad argument.
  if (!options.RecordDir.empty()) {
    std::fprintf(stderr, "korvane-sim: this build records no frames\n");
    return 2;
  }
#endif

  SimOutputs outputs;
  if (!outputs.Open(options.TracePath, options.RecordDir)) return OutputFailed(outputs.Failure());

  // Seeded before the form and driver exist, so random numbers drawn while they are built follow
  // the seed too.
  SetRandomizeBase(options.Seed);
  BuiltInGlyphs glyphs;
  const std::unique_ptr<RegistryBackend> registry = StoredSettings();
  // The backend gets plain pointers: glyphs and registry are declared first so that they outlive
  // it.
  headless::Backend backend(&glyphs, registry.get());
#ifndef _WIN32
  if (!options.RecordDir.empty()) {
    // Captures by reference, which holds because outputs is declared before backend and so
    // destroyed after it.
    backend.Display.OnPresent = [&] {
      outputs.Record([&](const std::string& path) {
        headless::WriteIndexedPng(path, backend.Display.Width(), backend.Display.Height(), backend.Display.Page(),
                                  backend.Display.Palette());
      });
    };
  }
#endif

  TApplication app(backend.Services);
  TKORVANE form(app, SceneImageLibrary());
  SimDriver driver(backend, form, options.Events);

  // The run stops at the first output that fails.
  TraceFrames(driver, form, backend.Display, options.Frames,
              outputs.Tracing() ? [&outputs](const std::string& line) { outputs.Trace(line); }
                                : std::function<void(const std::string&)>(),
              [&outputs] { return !outputs.Failed(); });
  // Closing can fail as well, so the status is settled only here.
  return outputs.Close() ? 0 : OutputFailed(outputs.Failure());
}
