#!/usr/bin/env bash
# The full-screen saver on a headless Wayland compositor without an X server.
# One case per run: run-mode.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1

start_compositor 1920x1080

# start_saver: /s past its first frame, with a keyboard and a pointer of the
# tests' that came before its surfaces.
start_saver() {
  start_keyboard
  start_pointer
  : >"$WORK/stderr"
  KORVANE_REPORT_SPEED="$WORK/speed" KORVANE_REPORT_FIRST_FRAME=1 start_program /s
  wait_for_frames
}

# exit_case WTYPE-ARGS...: the key ends the saver with status 0.
exit_case() {
  start_saver
  wtype "$@" || fail "wtype could not send $*"
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 0 ] || fail "$*: exit status $STATUS"
}

# move_until_ended: steady motion, more than six moves between two ticks of
# its timer, until the program ends.
move_until_ended() {
  for _ in $(seq 1 200); do
    kill -0 "$PROGRAM" 2>/dev/null || break
    pointer move 2 1
    sleep 0.02
  done
  wait_for_exit "$PROGRAM"
}

# start_saver_short_of_memory: /s as start_saver on a 640 x 480 output, with
# its address space limited to what it took there and 32 MiB more: enough
# for its frames on that output, not for the page's buffers (100 MB each) on
# a 7680 x 4320 one.
start_saver_short_of_memory() {
  ! sanitized || skip "address space is no measure under the sanitizers"
  size_output HEADLESS-1 640x480
  start_saver
  local peak
  peak=$(awk '/^VmPeak:/ { print $2 }' "/proc/$PROGRAM/status")
  kill -TERM "$PROGRAM"
  wait_for_exit "$PROGRAM"
  fresh "$WORK/stdout" "$WORK/stderr"
  KORVANE_REPORT_FIRST_FRAME=1 prlimit --as=$(((peak + 32768) * 1024)) "$KORVANE" /s >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
  wait_for_frames
  wait_for_lit "0,0 640x480" 20000
}

# follow_desktop_brightness: the desktop's brightness, looked at over and over in the
# background until the program ends, into $WORK/brightness.
follow_desktop_brightness() {
  : >"$WORK/brightness"
  while kill -0 "$PROGRAM" 2>/dev/null; do brightness -s 0.25 -g "320,60 1280x960" >>"$WORK/brightness" || true; done &
  FOLLOWER=$!
  wait_until "the brightness is not followed" test -s "$WORK/brightness"
}

# dimmed_below PERCENT: some look after the first was dimmer than that share of it.
dimmed_below() {
  local first least
  first=$(head -n 1 "$WORK/brightness")
  least=$(sort -n "$WORK/brightness" | head -n 1)
  echo "brightness from $first down to $least"
  [ $((least * 100)) -lt $((first * $1)) ]
}

case "$case_name" in
  sharp-1080)
    # Twice the page's size, every page pixel a square of 2 x 2, black bars
    # on all four sides, and the scene moving.
    start_saver
    expect_page_with_bars 320 60 1280 960
    shot -g "320,60 1280x960"
    [ "$("$SHOTPROBE" uneven 2 <"$WORK/shot.ppm")" = 0 ] || fail "page pixels of uneven size"
    wait_for_changes 3
    ;;
  scale-2)
    # An output of 2560 x 1440 at a scale of 2: in real pixels the page is
    # three times its size, every pixel a square of 3 x 3; drawn at the
    # compositor's 1280 x 720 it would be fitted at 1.5 times and doubled by
    # the compositor, with pixels of 2 and 4. (Areas are in the compositor's
    # units; grim takes them in real pixels.)
    size_output HEADLESS-1 2560x1440
    swaymsg -q output HEADLESS-1 scale 2 || fail "sway took no scale"
    start_saver
    wait_for_lit "160,0 960x720" 20000
    black "0,0 160x720" || fail "the left bar is not black"
    black "1120,0 160x720" || fail "the right bar is not black"
    shot -g "160,0 960x720"
    [ "$("$SHOTPROBE" uneven 3 <"$WORK/shot.ppm")" = 0 ] || fail "page pixels of uneven size"
    ;;
  speed-keys)
    # '=' and '-' (also the keypad's) change the speed; keys that give no
    # character, and Tab, which the form uses up, leave it running. Each
    # change is reported once the scene runs at it, so every key before was taken.
    start_saver
    wait_until "no speed reported" test -s "$WORK/speed"
    level=$(last_speed)
    level=${level#speed level }
    wtype -k equal
    wait_until "'=' did not speed the scene up" speed_is $((level + 1))
    wtype -k minus -k minus
    wait_until "'-' did not slow the scene down" speed_is $((level - 1))
    wtype -k KP_Subtract
    wait_until "the keypad's '-' did not slow the scene down" speed_is $((level - 2))
    wtype -k Tab -k Shift_L -k Control_L -k Left -k Delete -k F5 -k Home -k Caps_Lock -k Caps_Lock -k equal
    wait_until "keys without a character, then '='" speed_is $((level - 1))
    wait_for_changes 2
    ;;
  key-repeat)
    # '=' held for a second and a half types again after the keyboard's
    # delay: the speed climbs by more than one step, to the top (6).
    start_saver
    wait_until "no speed reported" test -s "$WORK/speed"
    [ "$(last_speed)" = "speed level 4" ] || fail "$(last_speed) at the default speed"
    wtype -P equal -s 1500 -p equal
    wait_until "holding '=' did not repeat it" speed_is 6
    ;;
  exit-letter)
    # A character ends it with the fade to black, then status 0.
    start_saver
    follow_desktop_brightness
    wtype -k a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    wait "$FOLLOWER"
    dimmed_below 50 || fail "no fade before the end"
    ;;
  exit-esc) exit_case -k Escape ;;
  exit-enter) exit_case -k Return ;;
  exit-ctrl-letter) exit_case -M ctrl -k c -m ctrl ;;
  exit-alt) exit_case -k Alt_L ;;
  exit-alt-letter) exit_case -M alt -k x -m alt ;;
  exit-f10) exit_case -k F10 ;;
  exit-click)
    start_saver
    pointer press
    pointer release
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  mouse)
    # A nudge leaves it running; a second of steady motion (more than six
    # moves between two ticks of its timer) ends it.
    start_saver
    pointer move 3 0
    pointer move 0 3
    wait_for_changes 3
    move_until_ended
    [ "$STATUS" = 0 ] || fail "steady motion: exit status $STATUS"
    ;;
  two-outputs)
    # The page on the first output, the second black (the desktop is grey).
    add_output 1920x1080 1920 0
    start_saver
    expect_page_with_bars 320 60 1280 960
    wait_until "the second output is not black" black "1920,0 1920x1080"
    wait_for_changes 2 -o HEADLESS-1
    ;;
  output-unplugged)
    # Outputs that come and go (a nested compositor's windows): one that comes
    # is black; when the page's output goes, the page comes to the other,
    # placed for its size, with nothing left of what it showed before.
    start_nested_compositor
    start_saver
    wait_for_lit "320,60 1280x960" 20000
    swaymsg -q create_output
    wait_until "no second output" new_output WL-1
    second=$NEW_OUTPUT
    wait_until "the second output is not black" black "$(output_area "$second")"
    unplug_nested_output WL-1
    wait_until "$second did not take the whole desktop" output_is "$second" 1920x1080
    origin=$(output_area "$second")
    origin=${origin%% *}
    x=${origin%,*} y=${origin#*,}
    wait_for_lit "$((x + 320)),$((y + 60)) 1280x960" 20000
    black "$x,$y 320x1080" || fail "the left bar is not black"
    black "$((x + 1600)),$y 320x1080" || fail "the right bar is not black"
    wait_for_changes 2 -o "$second"
    ;;
  output-resized)
    # A new size: the page placed anew, the bars black.
    start_saver
    wait_for_lit "320,60 1280x960" 20000
    size_output HEADLESS-1 1280x720
    wait_for_lit "160,0 960x720" 20000
    wait_until "the left bar is not black" black "0,0 160x720"
    black "1120,0 160x720" || fail "the right bar is not black"
    ;;
  sigterm | sigint | sighup)
    # At once, without the exit's fade.
    start_saver
    before=$(brightness -s 0.25)
    kill -"${case_name#sig}" "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "$case_name: exit status $STATUS"
    [ "$before" -gt 0 ] || fail "nothing shown before the signal"
    ;;
  keyboard-gone)
    # The seat's only keyboard goes (as one that sleeps): no deactivation,
    # the scene runs on, and steady motion still ends it.
    start_saver
    kill "$KEYBOARD"
    wait_until "the keyboard did not go" seat_has_no_keyboard
    wait_for_changes 3
    move_until_ended
    [ "$STATUS" = 0 ] || fail "steady motion without a keyboard: exit status $STATUS"
    ;;
  tiny-output)
    # An output of 1 x 1 pixel has no room for a row of the page: black, no
    # complaint, and a quit signal still ends it at once.
    size_output HEADLESS-1 1x1
    start_saver
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ -z "$(program_stderr)" ] || fail "it said: $(program_stderr)"
    ;;
  no-memory-sigterm)
    # The page's buffers cannot be had for the output's new size, and a quit
    # signal comes with that news (the program stopped while both are sent):
    # the frame fails, the signal still ends it, with 0.
    start_saver_short_of_memory
    kill -STOP "$PROGRAM"
    size_output HEADLESS-1 7680x4320
    kill -TERM "$PROGRAM"
    kill -CONT "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  no-memory-lasting)
    # No frame can be made, on and on: one line, and the end with 1.
    start_saver_short_of_memory
    size_output HEADLESS-1 7680x4320
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 1 ] || fail "exit status $STATUS"
    [ "$(program_stderr | wc -l)" = 1 ] || fail "not one line: $(program_stderr)"
    [[ $(program_stderr) == "korvane: the screen cannot be drawn (no shared memory for the screen)" ]] ||
      fail "it said: $(program_stderr)"
    ;;
  compositor-gone)
    # The compositor going away ends the saver with one line and status 1.
    start_saver
    kill -KILL "$SWAY_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 1 ] || fail "exit status $STATUS"
    [ "$(program_stderr | wc -l)" = 1 ] || fail "not one line: $(program_stderr)"
    ;;
  above-full-screen)
    # Over a full-screen window, the overlay covers it and takes the keys.
    start_full_screen_window
    start_saver
    expect_page_with_bars 320 60 1280 960
    wtype -k a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  idle-still-fires)
    # No idle inhibitor: the compositor's idle timeout still comes while it runs.
    start_saver
    swayidle -w timeout 1 "touch '$WORK/idle'" >"$WORK/swayidle.log" 2>&1 &
    wait_until "the idle timeout did not fire" test -e "$WORK/idle"
    expect_running "$PROGRAM" "while idle"
    ;;
  beside-x)
    # With DISPLAY set too, a compositor with layer shell wins; --x11 insists
    # on X, which is not there.
    start_keyboard
    DISPLAY=:99 KORVANE_REPORT_FIRST_FRAME=1 start_program /s
    wait_for_frames
    wait_for_lit "320,60 1280x960" 20000
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    DISPLAY=:99 start_program /s --x11
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 1 ] || fail "--x11 without an X server: exit status $STATUS"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
