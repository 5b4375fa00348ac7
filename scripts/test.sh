#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an optimised
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-layers.sh

# The integration tests drive real windows with fixed waits; a machine busy with
# other work can make one miss its moment, so a failing test gets a second run.
retry="--repeat until-pass:2"

scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)" $retry

# korvane.scr and korvane-sim.exe, cross-compiled with the image generator just
# built, and their tests under Wine (one at a time: they share one prefix).
scripts/build.sh build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
  -DKORVANE_HOST_IMAGEGEN="$PWD/build/resources/korvane-imagegen" -DKORVANE_BENCH=OFF
ctest --test-dir build-win32 --output-on-failure $retry

scripts/build.sh build-sanitize -DKORVANE_SANITIZE=address,undefined -DKORVANE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" $retry

# Every parser of outside input, fuzzed for a short while.
scripts/fuzz.sh 10

# The preview's two threads and the loop's hand-over under ThreadSanitizer.
mkdir -p build-tsan
cmake -S . -B build-tsan -G Ninja -DKORVANE_SANITIZE=thread -DKORVANE_BENCH=OFF > build-tsan/configure.log 2>&1 \
  || { cat build-tsan/configure.log; exit 1; }
cmake --build build-tsan -j"$(nproc)" --target test_shell test_platform test_platform_vcl test_platform_dgc
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -R '^(shell|platform|platform/vcl|platform/dgc)$'
