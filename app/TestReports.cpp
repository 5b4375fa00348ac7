#include "app/TestReports.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene/saver1.h"

namespace {

// For scripts/measure-run.sh: the moment the first frame after the set-up has
// been shown, which is when the second frame step begins.
void ReportFirstFrame(TKORVANE& form) {
  if (!std::getenv("KORVANE_REPORT_FIRST_FRAME")) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, steps = 0]() mutable {
    if (steps < 2 && ++steps == 2) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      std::fprintf(stderr, "korvane: first frame shown at %lld ms\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    }
    step();
  };
}

// For the tests: the speed the scene runs at, once it runs and after each
// change, as a line in the file $KORVANE_REPORT_SPEED names (a daemon that
// starts us may keep our stderr).
void ReportSpeed(TKORVANE& form) {
  const char* path = std::getenv("KORVANE_REPORT_SPEED");
  if (!path || !*path) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, &form, path = std::string(path), told = -1]() mutable {
    if (told != int(form.SpeedLevel)) {
      told = int(form.SpeedLevel);
      if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "speed level %d\n", int(form.SpeedLevel));
        std::fclose(file);
      }
    }
    step();
  };
}

// For the tests: every 60th frame step with its moment, so that the steps'
// rate can be checked on every renderer.
void ReportSteps(TKORVANE& form) {
  if (!std::getenv("KORVANE_REPORT_STEPS")) return;
  form.DGCScreen1.OnFlip = [step = form.DGCScreen1.OnFlip, steps = 0]() mutable {
    if (++steps % 60 == 0) {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::fprintf(stderr, "korvane: step %d at %lld ms\n", steps,
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    }
    step();
  };
}

}  // namespace

void ReportForTests(TKORVANE& form) {
  ReportFirstFrame(form);
  ReportSpeed(form);
  ReportSteps(form);
}
