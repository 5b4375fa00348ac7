#!/usr/bin/env bash
# Runs the saver full screen on a virtual 60 Hz display for MEASURE_SECONDS
# (default 10) and reports its CPU time as a share of one core, its peak
# resident memory, and how long after start the first frame was shown beyond
# the 103 vertical blanks that the set-up's fades take by design.
# The saver's own process only: the X server's share of drawing is not counted.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BENCH_BUILD:-build}"
[ -x "$dir/app/korvane" ] || scripts/build.sh "$dir"
seconds="${MEASURE_SECONDS:-10}"
screen="${MEASURE_SCREEN:-1280x1024x24}"  # the virtual screen, width x height x depth

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# A registry of its own, so the stored speed of the user does not count.
export KORVANE_REGISTRY="$work/registry.reg"
export KORVANE_REPORT_FIRST_FRAME=1
started_ms=$(date +%s%3N)
/usr/bin/time -f "%U %S %e %M" -o "$work/time" "$dir/app/korvane" /s 2> "$work/korvane.log" &
runner=$!

# The saver's CPU ticks from the first frame on, beside those of the whole run.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
saver=""
for _ in $(seq 200); do
  saver=$(pgrep -P "$runner" || true)
  grep -q "first frame shown" "$work/korvane.log" 2>/dev/null && [ -n "$saver" ] && break
  sleep 0.05
done
[ -n "$saver" ] || { echo "the saver did not start:" >&2; cat "$work/korvane.log" >&2; exit 1; }
steady_from_ticks=$(ticks "$saver")
steady_from_ms=$(date +%s%3N)
remaining=$(( seconds - (steady_from_ms - started_ms) / 1000 ))
sleep $(( remaining > 1 ? remaining : 1 ))
steady_to_ticks=$(ticks "$saver")
steady_to_ms=$(date +%s%3N)
kill -TERM "$saver" 2>/dev/null || true
wait "$runner" || true
steady_share=$(python3 -c "import os,sys; t=int(sys.argv[2])-int(sys.argv[1]); ms=int(sys.argv[4])-int(sys.argv[3]); print(f'{100*t/os.sysconf(\"SC_CLK_TCK\")/(ms/1000):.1f}')" \
  "$steady_from_ticks" "$steady_to_ticks" "$steady_from_ms" "$steady_to_ms")

read -r user sys elapsed peak_kb < "$work/time"
shown_ms=$(sed -n 's/^korvane: first frame shown at \([0-9]*\) ms$/\1/p' "$work/korvane.log" | head -n 1)
[ -n "$shown_ms" ] || { echo "the saver showed no frame:" >&2; cat "$work/korvane.log" >&2; exit 1; }

python3 - "$screen" "$user" "$sys" "$elapsed" "$peak_kb" "$started_ms" "$shown_ms" "$steady_share" <<'PY'
import sys
screen = sys.argv[1]
user, sys_, elapsed, peak_kb, started, shown, steady = map(float, sys.argv[2:])
fades_ms = 103 * 1000 / 60
first = shown - started - fades_ms
share = 100 * (user + sys_) / elapsed
peak = peak_kb / 1024
print(f"run mode under Xvfb ({screen}) at 60 Hz for {elapsed:.1f} s")
print("| figure | value | target | met |")
print("|---|---:|---|---|")
print(f"| CPU time, share of one core, whole run | {share:.1f} % | < 5 % | {'yes' if share < 5 else '**no**'} |")
print(f"| CPU time, share of one core, from the first frame on | {steady:.1f} % | < 5 % | {'yes' if steady < 5 else '**no**'} |")
print(f"| peak resident memory | {peak:.1f} MB | < 60 MB | {'yes' if peak < 60 else '**no**'} |")
print(f"| first frame after start, beyond the 103 fade blanks ({fades_ms:.0f} ms) | {first:.0f} ms | < 100 ms | {'yes' if first < 100 else '**no**'} |")
PY
