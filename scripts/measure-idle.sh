#!/usr/bin/env bash
# What korvane --idle costs while it waits: its processor time over a minute
# (user and system, from /proc/PID/stat), how often it woke, and its resident memory, on a private
# Xvfb and session bus, with a delay it never reaches and no input.
#   scripts/measure-idle.sh [PROGRAM [SECONDS]]   (default: build/app/korvane, 60)
set -euo pipefail
program=$(realpath "${1:-$(dirname "$0")/../build/app/korvane}")
seconds=${2:-60}
if [ -z "${KORVANE_MEASURE_BUS:-}" ]; then
  KORVANE_MEASURE_BUS=1 exec dbus-run-session -- bash "$0" "$program" "$seconds"
fi
work=$(mktemp -d)
trap 'kill $(jobs -pr) 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x720x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
until [ -s "$work/display" ]; do sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
"$program" --idle 3600 2>"$work/stderr" &
watcher=$!
until [ -s "$work/stderr" ]; do sleep 0.1; done
# Fields 14 and 15 of the stat line, after the name in parentheses.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$watcher/stat"; }
# Each time it woke from a wait counts once.
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$watcher/status"; }
before=$(ticks)
woken=$(wakes)
sleep "$seconds"
after=$(ticks)
woken=$(($(wakes) - woken))
hz=$(getconf CLK_TCK)
head -n 1 "$work/stderr"
echo "processor time over $seconds s: $(((after - before) * 1000 / hz)) ms ($((after - before)) ticks of 1/$hz s)"
echo "woken from its wait: $woken times"
grep -E '^(VmRSS|RssAnon|RssFile)' "/proc/$watcher/status"
