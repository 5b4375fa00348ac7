#!/usr/bin/env bash
# Builds the fuzzers (the fuzz preset, build-fuzz/) and runs each for the given
# number of seconds (default 10) from its seed corpus in fuzz/corpus/<name>/.
# New inputs go to build-fuzz/corpus/<name>/, crashes to build-fuzz/crashes/.
# Names after the seconds pick fuzzers; default all.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
pick=()
[ $# -gt 0 ] && pick=(-R "^fuzz/($(IFS='|'; echo "$*"))\$")

mkdir -p build-fuzz
cmake --preset fuzz -DKORVANE_FUZZ_SECONDS="$seconds" > build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
cmake --build --preset fuzz
CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}" ctest --preset fuzz "${pick[@]}"
