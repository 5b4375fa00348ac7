#!/usr/bin/env bash
# korvane-sim.exe under Wine writes the same trace as the Linux build for the
# same seed, stored speed and events, the CRC of every page shown included:
# the same state and the same pixels. Argument: the case, one line of the table.
# Needs KORVANE_SIM_EXE (Windows) and LINUX_SIM (this machine's build).
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# case: seed, stored speed (or "none"), frames, events
declare -A CASES=(
  [plain]="7 none 400 ''"
  [stored-speed]="12345 0 400 ''"
  [keys]="99 5 700 '30:key:-,31:key:-,90:key:=,200:move,201:move,202:up'"
  [activation]="4242 3 900 '100:deactivate,160:activate,400:tick'"
  [exit]="2026 2 400 '120:key:x'"
  # Fly-by, the panel's sequence with the speed line over it at rest, then the floating pictures.
  [whole-cycle]="1 none 1000 '735:key:='"
)
if [ "$1" = speed-matters ]; then
  # The stored speed is read from the real registry: 0 and 5 give other scenes.
  for speed in 0 5; do
    store_speed "$speed"
    wine "$KORVANE_SIM_EXE" --seed 5 --frames 200 --trace "$(windows_path "$WORK")\\speed-$speed.jsonl" ||
      fail "korvane-sim.exe failed"
  done
  [ -s "$WORK/speed-0.jsonl" ] || fail "no trace"
  ! cmp -s "$WORK/speed-0.jsonl" "$WORK/speed-5.jsonl" || fail "speeds 0 and 5 gave the same trace"
  exit 0
fi
[ -n "${CASES[$1]:-}" ] || fail "unknown case $1"
eval "set -- ${CASES[$1]}"
seed=$1 speed=$2 frames=$3 events=$4

# The same stored speed in both registries: Wine's and the Linux file.
if [ "$speed" = none ]; then
  forget_speed
  : >"$KORVANE_REGISTRY"
else
  store_speed "$speed"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:%08x\r\n' \
    "$speed" >"$KORVANE_REGISTRY"
fi

args=(--seed "$seed" --frames "$frames")
[ -n "$events" ] && args+=(--events "$events")
"$LINUX_SIM" "${args[@]}" --trace "$WORK/linux.jsonl" || fail "the Linux simulator failed"
wine "$KORVANE_SIM_EXE" "${args[@]}" --trace "$(windows_path "$WORK")\\windows.jsonl" || fail "korvane-sim.exe failed"

[ -s "$WORK/linux.jsonl" ] || fail "no Linux trace"
cmp "$WORK/linux.jsonl" "$WORK/windows.jsonl" || {
  diff <(head -c 2000 "$WORK/linux.jsonl") <(head -c 2000 "$WORK/windows.jsonl") | head -5 >&2
  fail "the traces differ"
}
[ "$(grep -v '"event"' "$WORK/linux.jsonl" | grep -vc '"PageCRC32":')" = 0 ] || fail "a frame line has no page checksum"
echo "$(wc -l <"$WORK/linux.jsonl") trace lines alike"
