#!/usr/bin/env bash
# The preview in a host window of ours under Xvfb. One case per run: preview.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1
case "$case_name" in
  # The display's depth after the last dash: 16 and 15 bits in pixels of two bytes, 30 in four.
  wipe-depth-* | not-true-colour-depth-*) start_display 1024x768 -screen 0 "1024x768x${case_name##*-}" ;;
  *) start_display 1024x768 ;;
esac
# Stored speed 2: a wipe step every 100 ms.
store_speed 2
BLACK_ROW="000000*152"
RED_ROW="ff0000*152"

start_preview() {
  start_host 152 112
  start_program /p "$HOST"
  PREVIEW=$(wait_for_window Joviant)
}

# red_line: RED is the first red row of the host below row 0, with a black one above.
red_line() {
  local y
  for y in $(seq 1 40); do
    if [ "$("$XPROBE" row "$HOST" "$y")" = "$RED_ROW" ]; then
      RED=$y
      [ "$("$XPROBE" row "$HOST" $((y - 1)))" = "$BLACK_ROW" ]
      return
    fi
  done
  return 1
}

repainted() {
  [ "$("$XPROBE" row "$HOST" 60)" = "$BLACK_ROW" ] && [ "$("$XPROBE" row "$HOST" 100)" = "$BLACK_ROW" ]
}

# wipe_shown: the black sweep has begun: row 0 black, the red line below it.
wipe_shown() {
  SEEN="row 0: $("$XPROBE" row "$HOST" 0)"
  [ "$("$XPROBE" row "$HOST" 0)" = "$BLACK_ROW" ] && red_line
}

case "$case_name" in
  window)
    start_preview
    [ "$("$XPROBE" parent "$PREVIEW")" = "$HOST" ] || fail "the preview is not a child of the host"
    [ "$("$XPROBE" size "$PREVIEW")" = "152 112" ] || fail "preview size $("$XPROBE" size "$PREVIEW")"
    grep -qx "$PREVIEW" <<<"$(xdotool search --class '^Quorin2ScreenSaverPreview$')" || fail "window class"
    ;;
  wipe)
    start_preview
    wait_until "no red line below a black row 0" wipe_shown
    screenshot preview
    ;;
  wipe-depth-*)
    # The same in the display's own pixels (the probe reads them as 8-bit colours).
    start_preview
    wait_until "no red line below a black row 0" wipe_shown
    screenshot "preview-${case_name#wipe-}"
    ;;
  not-true-colour-depth-*)
    # Pixels through a colour map: one line says the preview cannot draw in them.
    start_host 152 112
    start_program /p "$HOST"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 1 ] || fail "exit status $STATUS"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    grep -q '^korvane: the display.s pixels (depth 8) are not true colour' "$WORK/stderr" ||
      fail "stderr: $(cat "$WORK/stderr")"
    ;;
  expose)
    # A step every half second: the red line stays far above row 60 meanwhile.
    store_speed 1
    start_preview
    wait_until "no red line below a black row 0" wipe_shown
    # A white window over the preview, then gone again: the next step repaints
    # what it left behind. The snapshot is black down there.
    "$XPROBE" host 152 112 >"$WORK/cover" &
    cover=$!
    wait_until "the cover did not come up" test -s "$WORK/cover"
    [ "$("$XPROBE" lit 0 0 152 112)" = $((152 * 112)) ] || fail "the cover does not show"
    kill "$cover"
    wait "$cover" || true
    wait_until "rows 60 and 100 not repainted" repainted
    red_line || fail "no red line after the repaint"
    [ "$RED" -lt 60 ] || fail "the red line at row $RED has blackened row 60 itself"
    ;;
  host-destroyed)
    start_preview
    wait_until "no red line below a black row 0" wipe_shown
    kill "$HOST_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  sigterm | sigint | sighup)
    # As when the host goes: the preview ends with 0, its thread stopped.
    start_preview
    wait_until "no red line below a black row 0" wipe_shown
    kill -"${case_name#sig}" "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  x-server-gone)
    # The display ends under a running preview (a logout): the program ends
    # too, with a status for the failure, and does not hang with its thread.
    # At the top speed the thread hands a step over without a pause, so the
    # end mostly finds the step being drawn.
    store_speed 5
    for round in 1 2 3 4 5; do
      start_preview
      wait_for_changes "$HOST" 2
      kill -KILL "$XVFB_PID"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" != 0 ] || fail "exit status 0 without a display (round $round)"
      start_display 640x480
    done
    ;;
  huge-host-*)
    # A host of 16384 x 16384 or 32767 x 32767 on a screen of 1024 x 768 (X
    # allows windows far larger than their screen): the preview keeps and
    # draws only the part on the screen, so the memory is the screen's. The
    # wipe shows there: the screen's row 0 black, the red line below it.
    size=${case_name#huge-host-}
    start_host "$size" "$size"
    start_program /p "$HOST"
    HOST=$(root_window)
    BLACK_ROW="000000*1024"
    RED_ROW="ff0000*1024"
    wait_until "no red line below a black row 0 on the screen" wipe_shown
    wait_for_changes "$HOST" 3
    expect_resident_under "$PROGRAM" 300
    ;;
  no-such-window | not-a-number)
    [ "$case_name" = no-such-window ] && id=12345 || id=abc
    start_program /p "$id"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  registry-fifo)
    # A FIFO in the registry file's place, whose opening would wait for a
    # writer: the preview draws its steps all the same.
    rm "$KORVANE_REGISTRY"
    mkfifo "$KORVANE_REGISTRY"
    start_preview
    wait_for_changes "$HOST" 3
    [ "$(cat "$WORK/stderr")" = "korvane: cannot read $KORVANE_REGISTRY: not a regular file" ] ||
      fail "stderr: $(cat "$WORK/stderr")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: preview $case_name"
