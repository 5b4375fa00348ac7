#!/usr/bin/env bash
# Builds and runs every benchmark, then prints each figure beside its
# reference. The suite runs in rounds so that a busy spell of a shared machine
# falls on figures and references alike; each figure is the best of its runs.
# BENCH_ROUNDS (default 3) rounds of BENCH_REPETITIONS (default 3) runs each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
dir=build
scripts/build.sh

results="$dir/bench-results"
rm -rf "$results"
mkdir -p "$results"
for round in $(seq "${BENCH_ROUNDS:-3}"); do
  for suite in floor scene starfield present; do
    "$dir/bench/bench_$suite" --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
      --benchmark_out="$results/$suite-$round.json" --benchmark_out_format=json \
      > "$results/$suite-$round.log" 2>&1 || { cat "$results/$suite-$round.log" >&2; exit 1; }
  done
done
python3 scripts/bench-table.py "$results"/*.json
