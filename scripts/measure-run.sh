#!/usr/bin/env bash
# Runs the saver on a virtual 60 Hz display (Xvfb: no GPU, so all drawing is
# the processor's), full screen (run mode, `korvane /s`) and as an XScreenSaver
# hack on the root window (`korvane --root`), on screens of three sizes, and
# prints a table: the CPU time of the saver and of the X server from the first
# frame on, as a share of one core; the saver's peak resident memory; and how
# long after start the first frame was shown beyond the 103 vertical blanks that
# the set-up's fades take by design.
#
# MEASURE_SECONDS (default 10) per case, MEASURE_MODES (default "run hack"),
# MEASURE_SCREENS (default "640x480 1280x1024 1920x1080"), BENCH_BUILD the build
# folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BENCH_BUILD:-build}"
[ -x "$dir/app/korvane" ] || scripts/build.sh "$dir"
program="$dir/app/korvane"
seconds="${MEASURE_SECONDS:-10}"
modes="${MEASURE_MODES:-run hack}"
screens="${MEASURE_SCREENS:-640x480 1280x1024 1920x1080}"

work="$(mktemp -d)"
xvfb=""
saver=""
cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
tck=$(getconf CLK_TCK)

# measure MODE SCREEN: one line of figures into $work/results.
measure() {
  local mode=$1 screen=$2 args
  case "$mode" in
    run) args=(/s) ;;
    hack) args=(--root) ;;
  esac
  # A display number nobody uses, chosen by the server itself.
  rm -f "$work/display" "$work/korvane.log"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

  # A registry of its own, so the stored speed of the user does not count.
  local started shown from_ticks from_x from_ms to_ticks to_x to_ms peak
  started=$(now_ms)
  DISPLAY=":$(cat "$work/display")" KORVANE_REGISTRY="$work/registry.reg" KORVANE_REPORT_FIRST_FRAME=1 \
    "$program" "${args[@]}" 2> "$work/korvane.log" &
  saver=$!
  for _ in $(seq 400); do
    grep -q "first frame shown" "$work/korvane.log" 2>/dev/null && break
    kill -0 "$saver" 2>/dev/null || break
    sleep 0.02
  done
  grep -q "first frame shown" "$work/korvane.log" || {
    echo "$mode $screen: no frame shown on display $(cat "$work/display"):" >&2
    cat "$work/korvane.log" "$work/xvfb.log" >&2
    exit 1
  }
  from_ticks=$(ticks "$saver")
  from_x=$(ticks "$xvfb")
  from_ms=$(now_ms)
  sleep "$seconds"
  to_ticks=$(ticks "$saver")
  to_x=$(ticks "$xvfb")
  to_ms=$(now_ms)
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$saver/status")
  kill -TERM "$saver"
  wait "$saver" || true
  saver=""
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  shown=$(sed -n 's/^korvane: first frame shown at \([0-9]*\) ms$/\1/p' "$work/korvane.log" | head -n 1)
  echo "$mode $screen $((to_ticks - from_ticks)) $((to_x - from_x)) $((to_ms - from_ms)) $peak $started $shown" \
    >> "$work/results"
}

for mode in $modes; do
  for screen in $screens; do
    measure "$mode" "$screen"
  done
done

python3 - "$work/results" "$tck" "$seconds" <<'PY'
import sys
path, tck, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3]
fades_ms = 103 * 1000 / 60
# The targets: the saver's share of one core on the smallest and the largest screen.
saver_targets = {("run", "640x480"): 2.0, ("run", "1920x1080"): 3.0, ("hack", "1920x1080"): 4.0}
def met(ok):
    return "yes" if ok else "**no**"
print(f"Xvfb at 60 Hz, {seconds} s per case from the first frame on; CPU as a share of one core")
print()
print("| mode | screen | saver CPU | target | X server CPU | peak memory (< 40 MB) | first frame beyond the fades (< 100 ms) |")
print("|---|---|---:|---|---:|---:|---:|")
for line in open(path):
    mode, screen, ticks, xticks, ms, peak_kb, started, shown = line.split()
    share = 100 * int(ticks) / tck / (int(ms) / 1000)
    xshare = 100 * int(xticks) / tck / (int(ms) / 1000)
    peak = int(peak_kb) / 1024
    first = int(shown) - int(started) - fades_ms
    target = saver_targets.get((mode, screen))
    target_text = f"<= {target:.0f} % ({met(share <= target)})" if target else ""
    print(f"| {mode} | {screen.replace('x', ' x ')} | {share:.1f} % | {target_text} | {xshare:.1f} % "
          f"| {peak:.1f} MB ({met(peak < 40)}) | {first:.0f} ms ({met(first < 100)}) |")
PY
