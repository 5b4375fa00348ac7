#!/usr/bin/env bash
# The full-screen saver under Xvfb. One case per run: run-mode.sh CASE.
source "$(dirname "$0")/common.sh"
case_name=$1

case "$case_name" in
  # Twice the page fits, and 2.25 times would be the largest fit.
  sharp-1080) start_display 1920x1080 ;;
  # Wide, so the 4:3 page has black bars left and right: 960 x 720 at x = 160.
  *) start_display 1280x720 ;;
esac
FADE_IN=2.5  # the set-up's fade-in: 103 vertical blanks at 60 Hz, and a margin

start_saver() {
  start_program /s
  WINDOW=$(wait_for_window KORVANE)
}

# Until the page shows something, then past the rest of the fade-in and a Timer1 tick.
wait_for_scene() {
  local i
  for i in $(seq 200); do
    [ "$("$XPROBE" lit 160 0 960 720)" -gt 1000 ] && break
    sleep 0.05
  done
  sleep 2.2
}

# exit_case XDOTOOL-ARGS...: the input ends the saver, after its fade, with status 0.
exit_case() {
  start_saver
  sleep "$FADE_IN"
  xdotool "$@"
  wait_for_exit "$PROGRAM" 6
  [ "$STATUS" = 0 ] || fail "$*: exit status $STATUS"
}

case "$case_name" in
  covers)
    start_saver
    [ "$("$XPROBE" size "$WINDOW")" = "1280 720" ] || fail "window is $("$XPROBE" size "$WINDOW")"
    ;;
  scene)
    start_saver
    sleep "$FADE_IN"
    sleep 1
    screenshot run-mode
    lit=$("$XPROBE" lit 160 0 960 720)
    [ "$lit" -gt 20000 ] || fail "the page shows only $lit lit pixels"
    [ "$("$XPROBE" lit 0 0 160 720)" = 0 ] || fail "the left bar is not black"
    [ "$("$XPROBE" lit 1120 0 160 720)" = 0 ] || fail "the right bar is not black"
    ;;
  sharp-1080)
    # The page at twice its size, every page pixel a square of 2 x 2, with
    # bars on all four sides, not stretched to 1440 x 1080 with uneven pixels.
    start_saver
    expect_page_with_bars 320 60 1280 960
    screenshot run-mode-1080
    [ "$("$XPROBE" uneven 320 60 1280 960 2)" = 0 ] || fail "page pixels of uneven size"
    ;;
  sdl-surface)
    # SDL's window surface, the way video drivers other than X11 take.
    KORVANE_SDL_SURFACE=1 start_program /s
    wait_for_window KORVANE >/dev/null
    expect_page_with_bars 160 0 960 720
    ;;
  keep-running)
    # Speed keys and keys without a character leave the saver running.
    start_saver
    sleep "$FADE_IN"
    for key in equal minus KP_Subtract equal Tab Shift_L Control_L Left Delete F5 Caps_Lock Caps_Lock; do
      xdotool key "$key"
      sleep 0.05
    done
    sleep 0.5
    expect_running "$PROGRAM" "speed keys and keys without a character"
    ;;
  exit-letter) exit_case key a ;;
  exit-esc) exit_case key Escape ;;
  exit-enter) exit_case key Return ;;
  exit-ctrl-letter) exit_case key ctrl+c ;;
  exit-alt) exit_case key Alt_L ;;
  exit-f10) exit_case key F10 ;;
  exit-click) exit_case click 1 ;;
  mouse)
    start_saver
    # The window appearing under the pointer is a move of its own: let a tick pass after it.
    wait_for_scene
    # Six moves in a moment are tolerated, even if a tick falls among them.
    moves() { local x; for x in "$@"; do echo mousemove "$x" 300; done; }
    xdotool $(moves 100 200 300 400 500 600)
    sleep 1.2
    expect_running "$PROGRAM" "six mouse moves"
    # A burst is not: one xdotool, so that the moves come close together.
    xdotool $(moves $(seq 100 20 700))
    wait_for_exit "$PROGRAM" 6
    [ "$STATUS" = 0 ] || fail "burst: exit status $STATUS"
    ;;
  sigterm | sigint)
    start_saver
    sleep "$FADE_IN"
    kill -"${case_name#sig}" "$PROGRAM"
    # At once: well within the 1.7 s that the exit fade would take.
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "$case_name: exit status $STATUS"
    ;;
  sigterm-during-fade-in)
    start_saver
    kill -TERM "$PROGRAM"
    # The rest of the set-up still runs (without its waits), slowly under the sanitizers.
    wait_for_exit "$PROGRAM" 3
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  activation)
    # Losing the focus stops the frame loop; getting it back restarts it.
    start_host 200 100
    start_saver
    wait_for_scene
    xdotool windowfocus --sync "$HOST"
    sleep 0.3
    before=$("$XPROBE" row "$WINDOW" 360)
    sleep 0.5
    [ "$("$XPROBE" row "$WINDOW" 360)" = "$before" ] || fail "the scene moved on without the focus"
    xdotool windowfocus --sync "$WINDOW"
    sleep 0.5
    [ "$("$XPROBE" row "$WINDOW" 360)" != "$before" ] || fail "the scene stands still with the focus back"
    expect_running "$PROGRAM" "focus back"
    ;;
  foreground-restored)
    start_host 200 100
    xdotool windowfocus --sync "$HOST"
    start_saver
    sleep "$FADE_IN"
    xdotool key a
    wait_for_exit "$PROGRAM" 6
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ "$(xdotool getwindowfocus)" = "$HOST" ] || fail "the window active at start is not active again"
    ;;
  change-password)
    # No password service here: nothing happens.
    start_program /a 1234
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  no-display)
    status=0
    DISPLAY= WAYLAND_DISPLAY= "$KORVANE" /s >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    [ "$status" = 1 ] || fail "exit status $status without a display"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    [ ! -s "$WORK/stdout" ] || fail "stdout: $(cat "$WORK/stdout")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: run mode $case_name"
