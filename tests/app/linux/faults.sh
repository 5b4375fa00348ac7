#!/usr/bin/env bash
# Faults around the running program under Xvfb. One case per run: faults.sh CASE.
source "$(dirname "$0")/common.sh"
case_name=$1
start_display 1024x768

start_saver() {
  KORVANE_REPORT_FIRST_FRAME=1 start_program /s
  WINDOW=$(wait_for_window KORVANE)
}

case "$case_name" in
  x-server-gone)
    # The display going away must end the saver, not leave it hanging.
    start_saver
    wait_for_frames
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    ;;
  x-server-gone-during-fade-in)
    start_saver
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    ;;
  sigterm-during-exit-fade)
    # A key starts the exit fade; the signal in the middle of it ends it at once,
    # before the fade has come down to black.
    start_saver
    wait_for_frames
    follow_brightness "$WINDOW"
    xdotool key a
    wait_until "no fade after the key" dimmer_than "$WINDOW" $((SCENE * 8 / 10))
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    followed_brightness
    [ $((LAST * 10)) -gt "$FIRST" ] || fail "the fade came down to $LAST of $FIRST before the window went"
    ;;
  sigterm-during-frames)
    # At moments spread over the frame loop, so that some land inside a frame.
    for delay in 0.05 0.13 0.31 0.47; do
      start_saver
      wait_for_frames
      sleep "$delay"
      kill -TERM "$PROGRAM"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "after $delay s of frames: exit status $STATUS"
    done
    ;;
  preview-parent-gone-mid-step)
    # The fastest stored speed leaves almost no pause between the wipe's
    # steps, so the host goes while a step draws into it.
    store_speed 5
    for delay in 0.21 0.34 0.47 0.6 0.73; do
      start_host 152 112
      start_program /p "$HOST"
      wait_for_window Joviant >/dev/null
      sleep "$delay"
      kill -KILL "$HOST_PID"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "host gone after $delay s: exit status $STATUS"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: fault $case_name"
