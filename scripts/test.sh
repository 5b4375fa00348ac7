#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an optimised
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-layers.sh
scripts/check-format.sh

# Warnings are errors in every build made here.
werror=-DKORVANE_WERROR=ON

# Every test runs once, so that a flaky one fails. Those that drive real windows
# under Xvfb and Wine (label "window") wait for what they check, with deadlines
# long enough for a machine busy with other work, and need no second run.
run_tests() {  # build folder, then ctest options
  local dir="$1"
  shift
  ctest --test-dir "$dir" --output-on-failure "$@"
}

scripts/build.sh build $werror
run_tests build -j"$(nproc)"
# The Debian package of that build, and what it holds.
scripts/package.sh build

# korvane.scr and korvane-sim.exe, cross-compiled with the image generator just
# built, and their tests under Wine (one at a time: they share one prefix).
scripts/build.sh build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
  -DKORVANE_HOST_IMAGEGEN="$PWD/build/resources/korvane-imagegen" -DKORVANE_BENCH=OFF $werror
run_tests build-win32

scripts/build.sh build-sanitize -DKORVANE_SANITIZE=address,undefined -DKORVANE_BENCH=OFF $werror
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize -j"$(nproc)"

# Every parser of outside input, fuzzed for a short while.
scripts/fuzz.sh 10

# The preview's two threads and the loop's hand-over under ThreadSanitizer.
mkdir -p build-tsan
cmake -S . -B build-tsan -G Ninja -DKORVANE_SANITIZE=thread -DKORVANE_BENCH=OFF $werror > build-tsan/configure.log 2>&1 \
  || { cat build-tsan/configure.log; exit 1; }
cmake --build build-tsan -j"$(nproc)" --target test_shell test_platform test_platform_vcl test_platform_dgc
# Each unit test carries its folder as its label.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -L '^(shell|platform|platform/vcl|platform/dgc)$'
