#!/usr/bin/env bash
# Faults around the running program under Xvfb. One case per run: faults.sh CASE.
source "$(dirname "$0")/common.sh"
case_name=$1
start_display 1024x768
XVFB_PID=${STARTED[0]}
FADE_IN=2.5

start_saver() {
  start_program /s
  wait_for_window KORVANE >/dev/null
}

case "$case_name" in
  x-server-gone)
    # The display going away must end the saver, not leave it hanging.
    start_saver
    sleep "$FADE_IN"
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM" 2
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    ;;
  x-server-gone-during-fade-in)
    start_saver
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM" 2
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    ;;
  sigterm-during-exit-fade)
    # A key starts the 1.7 s exit fade; the signal in the middle of it ends at once.
    start_saver
    sleep "$FADE_IN"
    xdotool key a
    sleep 0.4
    expect_running "$PROGRAM" "the exit fade"
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  sigterm-during-frames)
    # At moments spread over the frame loop, so that some land inside a frame.
    for delay in 0.05 0.13 0.31 0.47; do
      start_saver
      sleep "$FADE_IN"
      sleep "$delay"
      kill -TERM "$PROGRAM"
      wait_for_exit "$PROGRAM" 1
      [ "$STATUS" = 0 ] || fail "after $delay s of frames: exit status $STATUS"
    done
    ;;
  preview-parent-gone-mid-step)
    # The fastest stored speed leaves almost no pause between the wipe's
    # steps, so the host goes while a step draws into it.
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:00000005\r\n' \
      >"$KORVANE_REGISTRY"
    for delay in 0.21 0.34 0.47 0.6 0.73; do
      start_host 152 112
      start_program /p "$HOST"
      wait_for_window Joviant >/dev/null
      sleep "$delay"
      kill -KILL "$HOST_PID"
      wait_for_exit "$PROGRAM" 1
      [ "$STATUS" = 0 ] || fail "host gone after $delay s: exit status $STATUS"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: fault $case_name"
