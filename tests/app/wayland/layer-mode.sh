#!/usr/bin/env bash
# The scene as the desktop's background layer (korvane --layer), as lock
# screens run it. One case per run: layer-mode.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1

start_compositor 1920x1080

case "$case_name" in
  every-output)
    # The page on each output, placed for its size, until SIGTERM, which ends it with 0.
    add_output 1280x720 1920 0
    KORVANE_REPORT_FIRST_FRAME=1 start_program --layer
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    wait_for_lit "2080,0 960x720" 20000
    black "1920,0 160x720" || fail "the second output's left bar is not black"
    black "3040,0 160x720" || fail "the second output's right bar is not black"
    wait_for_changes 2 -o HEADLESS-2
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "SIGTERM: exit status $STATUS"
    ;;
  through-socket)
    # As swaylock-plugin starts it: the connection handed over in
    # WAYLAND_SOCKET, with no WAYLAND_DISPLAY (nor a runtime folder to find
    # a socket in by default). It draws, and SIGTERM ends it with 0.
    KORVANE_REPORT_FIRST_FRAME=1 start_program_on_socket --layer
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    wait_for_changes 2
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "SIGTERM: exit status $STATUS: $(program_stderr)"
    ;;
  surfaces-closed)
    # The compositor takes the surfaces away (here as the nested sway's
    # outputs go): once every one is gone it ends, with status 0.
    start_nested_compositor
    swaymsg -q create_output
    wait_until "no second output" new_output WL-1
    second=$NEW_OUTPUT
    KORVANE_REPORT_FIRST_FRAME=1 start_program --layer
    wait_for_frames
    unplug_nested_output WL-1
    wait_for_lit "$(output_area "$second")" 20000
    expect_running "$PROGRAM" "with an output left"
    unplug_nested_output "$second"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS: $(program_stderr)"
    ;;
  below-windows)
    # A background: a window covers it, and the keys go to the window.
    KORVANE_REPORT_FIRST_FRAME=1 start_program --layer
    wait_for_frames
    wait_for_lit "320,60 1280x960" 20000
    start_full_screen_window
    wait_until "the window does not cover the layer" picture_of_window_only
    expect_running "$PROGRAM" "below a window"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
