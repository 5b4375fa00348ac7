#!/usr/bin/env bash
# The preview in a host window of ours under Xvfb. One case per run: preview.sh CASE.
source "$(dirname "$0")/common.sh"
case_name=$1
start_display 1024x768
# Stored speed 2: a wipe step every 100 ms.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:00000002\r\n' \
  >"$KORVANE_REGISTRY"
BLACK_ROW="000000*152"
RED_ROW="ff0000*152"

start_preview() {
  start_host 152 112
  start_program /p "$HOST"
  PREVIEW=$(wait_for_window Joviant)
}

case "$case_name" in
  window)
    start_preview
    [ "$("$XPROBE" parent "$PREVIEW")" = "$HOST" ] || fail "the preview is not a child of the host"
    [ "$("$XPROBE" size "$PREVIEW")" = "152 112" ] || fail "preview size $("$XPROBE" size "$PREVIEW")"
    xdotool search --class '^Quorin2ScreenSaverPreview$' | grep -qx "$PREVIEW" || fail "window class"
    ;;
  wipe)
    start_preview
    sleep 1
    screenshot preview
    [ "$("$XPROBE" row "$HOST" 0)" = "$BLACK_ROW" ] || fail "row 0: $("$XPROBE" row "$HOST" 0)"
    red=""
    for y in $(seq 1 40); do
      [ "$("$XPROBE" row "$HOST" "$y")" = "$RED_ROW" ] && red=$y && break
    done
    [ -n "$red" ] || fail "no red row below row 0"
    [ "$("$XPROBE" row "$HOST" $((red - 1)))" = "$BLACK_ROW" ] || fail "the row above the red one is not black"
    ;;
  expose)
    start_preview
    sleep 0.5
    # A white window over the preview, then gone again: the next step repaints
    # what it left behind. The snapshot is black down there.
    "$XPROBE" host 152 112 >/dev/null &
    cover=$!
    STARTED+=("$cover")
    sleep 0.3
    kill "$cover"
    sleep 0.5
    for y in 60 100; do
      [ "$("$XPROBE" row "$HOST" "$y")" = "$BLACK_ROW" ] || fail "row $y after exposure: $("$XPROBE" row "$HOST" "$y")"
    done
    ;;
  host-destroyed)
    start_preview
    sleep 0.3
    kill "$HOST_PID"
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  no-such-window | not-a-number)
    [ "$case_name" = no-such-window ] && id=12345 || id=abc
    start_program /p "$id"
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: preview $case_name"
