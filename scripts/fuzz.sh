#!/usr/bin/env bash
# Builds the fuzzers into build-fuzz/ with clang and runs each for the given
# number of seconds (default 10), starting from its seed corpus in
# fuzz/corpus/<name>/. New inputs go to build-fuzz/corpus/<name>/, crashes to
# build-fuzz/crashes/. Names after the seconds pick fuzzers; default all.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
fuzzers=("$@")
[ ${#fuzzers[@]} -eq 0 ] && fuzzers=(imagelib registry command_line hack_options sim_events)

scripts/build.sh build-fuzz -DKORVANE_FUZZ=ON -DKORVANE_SANITIZE=address,undefined -DKORVANE_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

mkdir -p build-fuzz/crashes
status=0
for name in "${fuzzers[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  echo "fuzz $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
      > "build-fuzz/$name.log" 2>&1; then
    echo "fuzz $name FAILED; see build-fuzz/$name.log and build-fuzz/crashes/"
    tail -n 40 "build-fuzz/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/$name.log" || true
  fi
done
exit $status
