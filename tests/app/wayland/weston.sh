#!/usr/bin/env bash
# The full-screen saver on weston's headless backend, which offers no seat and
# no layer shell. One case per run: weston.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

command -v weston >/dev/null || skip "weston is not installed"
unset DISPLAY
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=korvane-test --width=1920 --height=1080 --idle-time=0 \
  >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
weston_up() {
  kill -0 "$WESTON_PID" 2>/dev/null || skip "weston could not start here: $(tail -n 3 "$WORK/weston.log" | tr '\n' ' ')"
  [ -S "$XDG_RUNTIME_DIR/korvane-test" ]
}
wait_until "weston did not start" weston_up
export WAYLAND_DISPLAY=korvane-test

case "$1" in
  no-seat)
    # A full-screen window, no input, and no crash.
    : >"$WORK/stderr"
    KORVANE_REPORT_FIRST_FRAME=1 start_program /s
    wait_for_frames
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ -z "$(program_stderr)" ] || fail "it said: $(program_stderr)"
    ;;
  beside-x)
    # With an X server too (GNOME's XWayland), a compositor without layer
    # shell leaves the saver to X11.
    start_display 1280x720
    KORVANE_REPORT_FIRST_FRAME=1 start_program /s
    wait_for_window KORVANE >/dev/null
    wait_for_frames
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  *)
    fail "no case $1"
    ;;
esac
