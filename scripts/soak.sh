#!/usr/bin/env bash
# A long run, not part of the tests: korvane-sim for FRAMES frame steps
# (default 1,000,000) at each stored speed, under AddressSanitizer, with random
# input that never ends the saver (the two speed keys, a few mouse moves after
# each tick). Prints frames per second and the resident memory after 10,000
# frames and near the end; the two must match. Speeds run side by side.
# SANITIZE= (empty) runs a build without sanitizers, to tell their own
# memory from the program's.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-1000000}"
speeds="${SPEEDS:-0 1 2 3 4 5}"
sanitize="${SANITIZE-address,undefined}"
build=build-soak
[ -n "$sanitize" ] || build=build-soak-plain

mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DKORVANE_SANITIZE="$sanitize" -DKORVANE_BENCH=OFF -DKORVANE_TESTS=OFF \
  > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target korvane-sim > "$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }
sim="$build/app/korvane-sim"

# One tick every 1,000 frames; between two ticks at most three moves, fewer
# than the six a tick allows, and up to two speed keys.
events() {
  awk -v frames="$frames" -v seed="$1" 'BEGIN {
    srand(seed); out = ""
    for (start = 1; start + 999 <= frames; start += 1000) {
      out = out sprintf("%s%d:tick", (out == "" ? "" : ","), start)
      for (m = int(rand() * 3) + 1; m > 0; m--) out = out sprintf(",%d:move", start + 1 + int(rand() * 998))
      for (k = int(rand() * 3); k > 0; k--) out = out sprintf(",%d:key:%s", start + 1 + int(rand() * 998), rand() < 0.5 ? "-" : "=")
    }
    print out
  }'
}

# The resident memory is read off the trace: line N+1 is written after frame N.
soak_one() {
  local speed=$1 work
  work=$(mktemp -d)
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:%08x\r\n' \
    "$speed" > "$work/registry.reg"
  mkfifo "$work/trace"
  local start end
  start=$(date +%s.%N)
  # A small quarantine, so that ASan's own holding of freed blocks does not read as growth.
  KORVANE_REGISTRY="$work/registry.reg" ASAN_OPTIONS="detect_leaks=1 quarantine_size_mb=1" \
    "$sim" --frames "$frames" --seed "$((1000 + speed))" --events "$(events "$speed")" --trace "$work/trace" \
    2> "$work/stderr" &
  local pid=$! lines early late last
  read -r lines early late last < <(awk -v pid="$pid" -v late_line=$((frames - 999)) '
    function rss(   file, l, kb) {
      file = "/proc/" pid "/status"; kb = "?"
      while ((getline l < file) > 0) if (l ~ /^VmRSS/) { split(l, f); kb = f[2] }
      close(file); return kb
    }
    NR == 10001 { early = rss() }
    NR == late_line { late = rss() }
    { last = $0 }
    END { gsub(/ /, "", last); print NR, (early == "" ? "?" : early), (late == "" ? "?" : late), last }' "$work/trace")
  local status=0
  wait "$pid" || status=$?
  end=$(date +%s.%N)
  local verdict=held
  [ "$status" -eq 0 ] || verdict="exit status $status: $(tail -3 "$work/stderr")"
  [ "$lines" -eq $((frames + 1)) ] || verdict="ended after $((lines - 1)) frames: $last"
  [ "$early" = "$late" ] || [ "$verdict" != held ] || verdict="memory grew"
  awk -v s="$speed" -v f="$frames" -v t0="$start" -v t1="$end" -v e="$early" -v l="$late" -v v="$verdict" \
    'BEGIN { printf "speed %d: %d frames in %.0f s, %.0f frames/s, RSS %s kB after 10,000 frames, %s kB at frame %d: %s\n",
             s, f, t1 - t0, f / (t1 - t0), e, l, f - 1000, v }'
  rm -rf "$work"
  [ "$verdict" = held ]
}

rm -f "$build"/speed-*.txt
pids=()
for speed in $speeds; do
  soak_one "$speed" > "$build/speed-$speed.txt" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$build"/speed-*.txt
exit $status
