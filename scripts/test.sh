#!/usr/bin/env bash
# Installs what is missing, then runs every workflow of CMakePresets.json: the
# default build with its unit, window and lint tests (the Debian package among
# them), the page in headless Chromium, the Release build, the Windows build
# under Wine, everything again under AddressSanitizer and
# UndefinedBehaviorSanitizer, every fuzzer for a short while, and the threads
# under ThreadSanitizer. Warnings are errors in every build made here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build test

# Every test runs once, so that a flaky one fails. Those that drive real windows
# under Xvfb and Wine (label "window") wait for what they check, with deadlines
# long enough for a machine busy with other work, and need no second run.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# win32 and web take their pictures from the default build's generator, and web
# compares its traces with the default build's korvane-sim.
for preset in default web release win32 sanitize fuzz tsan; do
  echo "== workflow $preset"
  cmake --workflow --preset "$preset"
done
