#!/usr/bin/env bash
# The full-screen saver under Xvfb. One case per run: run-mode.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
take_case "$1"

case "$case_name" in
  # Twice the page fits, and 2.25 times would be the largest fit.
  sharp-1080 | same-pixels-1080) start_display 1920x1080 ;;
  # Pixels of two bytes: 5-6-5 and 5-5-5.
  depth-16 | depth-15) start_display 1280x720 -screen 0 "1280x720x${case_name#depth-}" ;;
  # The fit of 1.6 times, 1024 x 768 at x = 171: page pixels of two sizes.
  same-pixels-fit | resized) start_display 1366x768 ;;
  # Wide, so the 4:3 page has black bars left and right: 960 x 720 at x = 160.
  two-screens) start_display 1280x720 -screen 1 800x600x24 ;;
  # Room to grow: Xvfb's screen never gets larger than it started.
  screen-change* | monitors-change*) start_display 1920x1080 ;;
  # The page at its own size: through OpenGL on the processor the fewest pixels
  # to draw, so that a busy machine still keeps up with 60 frames a second.
  steps | steps-unsynced | steps-slow-swaps) start_display 640x480 ;;
  *) start_display 1280x720 ;;
esac

start_saver() {
  KORVANE_REPORT_FIRST_FRAME=1 start_program /s
  WINDOW=$(wait_for_window KORVANE)
}

# wait_for_tick: the mouse's tolerance is renewed by a timer every second of the
# program's clock: once every input before has been taken, a second passes, and
# then a turn of the program's loop runs the timer that came due in it.
wait_for_tick() {
  taken_and_running "$WINDOW"
  sleep 1.1
  taken_and_running "$WINDOW"
}

blanked() { [ "$("$XPROBE" blanked)" = 1 ]; }

has_size() {
  SEEN="size $("$XPROBE" size "$1")"
  [ "$SEEN" = "size $2" ]
}

is_top() {
  SEEN="top $("$XPROBE" top)"
  [ "$SEEN" = "top $1" ]
}

# page_placed X Y W H: the page lit in that area, centred on the screen, and the bars around it black.
# screen_at_1280x720: the display's mode made 1280 x 720 (Xvfb's screen can go
# back to the size it started at); OUTPUT is the output's name.
screen_at_1280x720() {
  OUTPUT=$(xrandr | awk '$2 == "connected" { print $1; exit }')
  xrandr --newmode 1280x720 0 1280 0 0 0 720 0 0 0
  xrandr --addmode "$OUTPUT" 1280x720
  xrandr -s 1280x720
}

page_placed() {
  local x=$1 y=$2 w=$3 h=$4
  SEEN="$("$XPROBE" lit "$x" "$y" "$w" "$h") lit in the page's place"
  [ "${SEEN%% *}" -ge 20000 ] && lit_none 0 0 "$x" "$((y + h))" && lit_none "$((x + w))" 0 "$x" "$((y + h))" &&
    { [ "$y" = 0 ] || { lit_none "$x" 0 "$w" "$y" && lit_none "$x" "$((y + h))" "$w" "$y"; }; }
}

# windows: every window on the display but the root, with its name and place.
windows() { xwininfo -root -tree | awk '/^ +0x/' | sort; }

# same_pixels X Y W H: the accelerated renderer shows the same screen as the
# shared-memory path, pixel for pixel; and the program's own page shows there
# through it.
same_pixels() {
  same_screens run
  export KORVANE_RENDERER=accelerated
  start_saver
  wait_for_frames
  expect_sharp_page "$@"
}

# white_between Y X0 X1: a white pixel in row Y of the window, X0 <= x < X1.
white_between() {
  local run at=0 length
  for run in $("$XPROBE" row "$WINDOW" "$1"); do
    length=${run#*\*}
    [ "${run%\*"$length"}" != ffffff ] || [ "$at" -ge "$3" ] || [ $((at + length)) -le "$2" ] || return 0
    at=$((at + length))
  done
  return 1
}

not_white_between() { ! white_between "$@"; }

# exit_case XDOTOOL-ARGS...: the input ends the saver, after its fade, with status 0.
exit_case() {
  start_saver
  wait_for_frames
  xdotool "$@"
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 0 ] || fail "$*: exit status $STATUS"
}

case "$case_name" in
  covers)
    start_saver
    [ "$("$XPROBE" size "$WINDOW")" = "1280 720" ] || fail "window is $("$XPROBE" size "$WINDOW")"
    ;;
  two-screens)
    # Two X screens: the windows go on the first, the default, and none of
    # them over the page there. (Side-by-side monitors need several outputs of
    # one screen, which Xvfb does not have; the placement test covers them.)
    start_saver
    [ "$("$XPROBE" place "$WINDOW")" = "0 0 1280 720" ] || fail "window at $("$XPROBE" place "$WINDOW")"
    wait_for_lit 160 0 960 720 20000
    wait_for_lit 160 0 400 300 2000
    # Every window is made before the first picture.
    [ "$(xdotool search --name '^KORVANE$' | wc -l)" = 1 ] || fail "more than the page's window on the first screen"
    wait_for_frames
    screenshot two-screens
    ;;
  scene)
    start_saver
    wait_for_frames
    wait_for_lit 160 0 960 720 20000
    # A few frames on, the bars have had every chance to catch something.
    wait_for_changes "$WINDOW" 3
    screenshot run-mode
    [ "$("$XPROBE" lit 0 0 160 720)" = 0 ] || fail "the left bar is not black"
    [ "$("$XPROBE" lit 1120 0 160 720)" = 0 ] || fail "the right bar is not black"
    ;;
  sharp-1080)
    # The page at twice its size, every page pixel a square of 2 x 2, with
    # bars on all four sides, not stretched to 1440 x 1080 with uneven pixels.
    start_saver
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    screenshot run-mode-1080
    [ "$("$XPROBE" uneven 320 60 1280 960 2)" = 0 ] || fail "page pixels of uneven size"
    ;;
  same-pixels-1080) same_pixels 320 60 1280 960 ;;
  depth-16 | depth-15)
    start_saver
    wait_for_frames
    expect_page_with_bars 160 0 960 720
    wait_for_changes "$WINDOW" 3
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  same-pixels-fit) same_pixels 171 0 1024 768 ;;
  speed-line)
    # A speed key shows the speed line for 20 frames, the level's digit white
    # at page x = 361 + 10 x level: at the fastest level, 421 to 431, shown
    # 1.5 times from x = 160, and crossing the screen's row 533 (page row 355).
    # Held, the key keeps it up.
    start_saver
    wait_for_frames
    xdotool key --repeat 40 --delay 50 equal &
    wait_until "no speed line" white_between 533 791 807
    wait "$!"
    wait_until "the speed line stays" not_white_between 533 791 807
    taken_and_running "$WINDOW"
    ;;
  resized)
    # The screen changes its size while the saver runs, and the window with it
    # (as a window manager keeps a full-screen window): the page follows.
    start_saver
    wait_for_frames
    xrandr --newmode 1280x720 74.25 1280 1390 1430 1650 720 725 730 750
    xrandr --addmode screen 1280x720
    xrandr --output screen --mode 1280x720
    # Frames drawn since, the size taken: the picture has changed a few times.
    xdotool windowsize "$WINDOW" 1280 720
    wait_for_changes "$WINDOW" 3
    expect_page_with_bars 160 0 960 720
    xrandr --output screen --mode 1366x768
    xdotool windowsize "$WINDOW" 1366 768
    wait_for_changes "$WINDOW" 3
    expect_page_with_bars 171 0 1024 768
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  steps | steps-unsynced)
    # A step every 1/60 s whether the present waits for the blank (Mesa's
    # default) or not at all: 180 steps in 3 s, some late on a busy machine.
    [ "$case_name" = steps ] || export vblank_mode=0
    KORVANE_REPORT_STEPS=1 start_saver
    expect_60_steps_a_second
    ;;
  steps-slow-swaps)
    # Each swap 50 ms, as a driver too slow for the screen's size or a monitor
    # of 20 Hz would take: still a step every 1/60 s, the screen changing as
    # often as the swaps let it.
    [ "${KORVANE_RENDERER:-}" = accelerated ] || fail "the swaps are OpenGL's"
    KORVANE_TEST_GL_SWAP_MS=50 KORVANE_REPORT_STEPS=1 with_slow_gl start_saver
    expect_renderer "$PROGRAM" accelerated
    expect_60_steps_a_second
    wait_for_changes "$WINDOW" 3
    ;;
  nothing-left)
    # After the exit the display's windows are those before it.
    windows >"$WORK/before"
    exit_case key a
    windows >"$WORK/after"
    diff "$WORK/before" "$WORK/after" >&2 || fail "windows left behind"
    ;;
  unknown-renderer)
    # One line on stderr, and the renderer chosen as without the variable.
    KORVANE_RENDERER=gpu start_saver
    wait_for_frames
    [ "$(program_stderr)" = "korvane: KORVANE_RENDERER is accelerated or software, not gpu: the renderer is chosen as without it" ] ||
      fail "stderr: $(cat "$WORK/stderr")"
    expect_page_with_bars 160 0 960 720
    ;;
  cursor)
    # Hidden over the saver while it runs; the probe sees the server's own before.
    xdotool mousemove 640 360
    [ "$("$XPROBE" cursor)" -gt 0 ] || fail "no cursor seen before the saver"
    start_saver
    wait_for_frames
    [ "$("$XPROBE" cursor)" = 0 ] || fail "the cursor shows $("$XPROBE" cursor) pixels over the saver"
    ;;
  keep-running)
    # Speed keys and keys without a character leave the saver running.
    start_saver
    wait_for_frames
    xdotool key equal minus KP_Subtract equal Tab Shift_L Control_L Left Delete F5 Caps_Lock Caps_Lock
    taken_and_running "$WINDOW"
    ;;
  exit-letter) exit_case key a ;;
  exit-esc) exit_case key Escape ;;
  exit-enter) exit_case key Return ;;
  exit-ctrl-letter) exit_case key ctrl+c ;;
  exit-alt) exit_case key Alt_L ;;
  exit-f10) exit_case key F10 ;;
  exit-click) exit_case click 1 ;;
  mouse)
    # Mouse events as Windows' queue gives them: at most one move per
    # turn of the message loop, more than six in a second end the saver.
    xdotool mousemove 640 360
    start_saver
    wait_for_frames
    # Past a tick of the tolerance's timer, after the move of the window appearing.
    wait_for_tick
    "$XPROBE" moves 6 300 >/dev/null
    wait_for_tick
    took=$("$XPROBE" moves 30 20)
    [ "$took" -le 30 ] || fail "the burst of 30 moves took $took ms, not 30 at most"
    taken_and_running "$WINDOW"
    wait_for_tick
    # Steady movement, for as long as it takes.
    while :; do "$XPROBE" moves 100 1000 >/dev/null || break; done &
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "steady movement: exit status $STATUS"
    ;;
  click-after-focus-loss)
    # A click on the saver after another window took the focus ends it with its
    # fade; moves over the inactive saver neither end it nor beep.
    "$XPROBE" bells >"$WORK/bells" &
    start_host 200 100
    wait_until "the bell listener is not ready" grep -q ready "$WORK/bells"
    xdotool mousemove 640 360
    start_saver
    wait_for_frames
    xdotool windowfocus --sync "$HOST"
    wait_for_stillness "$WINDOW"
    still=$PICTURE
    "$XPROBE" moves 30 900 >/dev/null
    taken_while_still "$WINDOW" "$still"
    # A bell of our own, so that the listener is known to hear them.
    "$XPROBE" bell
    wait_until "our bell is not heard" grep -q bell "$WORK/bells"
    [ "$(grep -c bell "$WORK/bells")" = 1 ] || fail "$(grep -c bell "$WORK/bells") bells before the click, not our one"
    follow_brightness "$WINDOW"
    xdotool click 1
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    followed_brightness
    echo "fade: brightness $FIRST down to $LEAST, $DIMMED samples on the way"
    [ "$DIMMED" -ge 5 ] && [ $((LEAST * 10)) -lt "$FIRST" ] ||
      fail "no fade: brightness from $FIRST down to $LEAST, $DIMMED samples on the way"
    [ "$(grep -c bell "$WORK/bells")" = 1 ] || fail "the saver beeped $(($(grep -c bell "$WORK/bells") - 1)) times"
    ;;
  blanking)
    # The display's own blanking (and with it the monitor's sleep) still comes
    # after its delay while the saver runs.
    start_saver
    wait_for_frames
    # Set while the saver is connected: the server forgets it when no client is.
    "$XPROBE" blank-after 1
    wait_until "the display did not blank after its delay of 1 s" blanked
    expect_running "$PROGRAM" "blanking"
    ;;
  sigterm | sigint | sighup)
    start_saver
    wait_for_frames
    follow_brightness "$WINDOW"
    kill -"${case_name#sig}" "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "$case_name: exit status $STATUS"
    # Cleaned up as after a key: the keyboard's focus back where it was.
    [ "$("$XPROBE" focus)" = pointer-root ] || fail "the focus after the saver is $("$XPROBE" focus)"
    # At once, without the exit's fade: the window goes with the scene still lit.
    followed_brightness
    [ $((LAST * 2)) -gt "$FIRST" ] || fail "the window went dimmed: brightness from $FIRST down to $LAST"
    ;;
  sigterm-during-fade-in)
    start_saver
    kill -TERM "$PROGRAM"
    # The rest of the set-up still runs (without its waits), slowly under the sanitizers.
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  activation)
    # Losing the focus stops the frame loop; getting it back restarts it.
    start_host 200 100
    start_saver
    wait_for_frames
    wait_for_changes "$WINDOW" 2
    xdotool windowfocus --sync "$HOST"
    wait_for_stillness "$WINDOW"
    # Turns of the loop without a frame.
    taken_while_still "$WINDOW" "$PICTURE"
    xdotool windowfocus --sync "$WINDOW"
    wait_for_changes "$WINDOW" 2
    ;;
  foreground-restored)
    start_host 200 100
    xdotool windowfocus --sync "$HOST"
    start_saver
    wait_for_frames
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    wait_until "the window active at start is not active again" focused "$HOST"
    ;;
  focus-given-back)
    # Without a window manager, the keyboard's focus goes back where it was
    # (here the window under the pointer, the server's own), not nowhere.
    [ "$("$XPROBE" focus)" = pointer-root ] || fail "the focus at the start is $("$XPROBE" focus)"
    exit_case key a
    [ "$("$XPROBE" focus)" = pointer-root ] || fail "the focus after the saver is $("$XPROBE" focus)"
    # The window that had it has gone meanwhile: the window under the pointer.
    start_host 200 100
    xdotool windowfocus --sync "$HOST"
    start_saver
    wait_for_frames
    kill "$HOST_PID"
    wait_until "the host window is still there" window_gone "$HOST"
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ "$("$XPROBE" focus)" = pointer-root ] || fail "the focus after the saver is $("$XPROBE" focus)"
    ;;
  hidden-window)
    # A window that takes the focus while the saver runs (a terminal started
    # by a timer) stays under it, and the scene stops; the saver holds the
    # keyboard, so what is typed ends it and none of it reaches that window.
    start_window_manager ewmh openbox
    start_saver
    wait_for_frames
    "$XPROBE" keys >"$WORK/keys" &
    wait_until "the probe's window did not take the focus" grep -q -x focused "$WORK/keys"
    probe=$(head -n 1 "$WORK/keys")
    wait_for_stillness "$WINDOW"
    xdotool type secret
    xdotool key Escape
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    first_key_after_saver "$probe" "the window under the saver"
    ;;
  grab-refused)
    # Another program holds the keyboard as the saver starts: keys could reach
    # a window that took the focus, so taking it ends the saver, with its fade.
    "$XPROBE" grab >"$WORK/grab" &
    grabber=$!
    wait_until "the probe did not take the keyboard" grep -q grabbed "$WORK/grab"
    start_host 200 100
    start_saver
    wait_for_frames
    kill "$grabber"
    follow_brightness "$WINDOW"
    xdotool windowfocus --sync "$HOST"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    followed_brightness
    [ "$DIMMED" -ge 5 ] && [ $((LEAST * 10)) -lt "$FIRST" ] ||
      fail "no fade: brightness from $FIRST down to $LEAST, $DIMMED samples on the way"
    ;;
  screen-change | screen-change-openbox)
    # The display's mode changes while the saver runs: its window follows the
    # screen, and the page is placed anew with its bars. Under a window
    # manager, that one fits the window, which must let it grow.
    [ "$case_name" = screen-change ] || start_window_manager ewmh openbox
    screen_at_1280x720
    start_saver
    wait_for_frames
    has_size "$WINDOW" "1280 720" || fail "the window is $SEEN at the start"
    xrandr -s 1920x1080
    wait_until "the window did not grow with the screen" has_size "$WINDOW" "1920 1080"
    wait_until "the page is not at twice its size with bars on every side" page_placed 320 60 1280 960
    xrandr -s 1280x720
    wait_until "the window did not shrink with the screen" has_size "$WINDOW" "1280 720"
    wait_until "the page is not fitted between black bars" page_placed 160 0 960 720
    ;;
  monitors-change | monitors-change-openbox)
    # Monitors come and go while the saver runs (virtual ones: Xvfb has one
    # output), the screen's mode changing with them: a black window on each
    # monitor beside the page's, as they are now, none left where one went.
    # Under a window manager too, which keeps each full screen on its monitor.
    [ "$case_name" = monitors-change ] || start_window_manager ewmh openbox
    screen_at_1280x720
    xrandr --setmonitor left 640/169x720/190+0+0 "$OUTPUT"
    xrandr --setmonitor right 640/169x720/190+640+0 none
    start_saver
    wait_for_frames
    windows_placed "0 0 640 720;640 0 640 720" || fail "the windows at the start: $SEEN"
    xrandr --delmonitor right
    xrandr --setmonitor corner 480/127x360/95+1440+720 none
    xrandr -s 1920x1080
    wait_until "the black window did not follow the monitors" windows_placed "0 0 640 720;1440 720 480 360"
    xrandr --delmonitor corner
    xrandr -s 1280x720
    wait_until "a black window is left where its monitor went" windows_placed "0 0 640 720"
    # The page at its own size on its monitor, between black bars above and below.
    wait_for_lit 0 120 640 480 20000
    lit_none 0 0 640 120 && lit_none 0 600 640 120 || fail "the bars are not black"
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  one-saver)
    # A second saver started while one runs leaves at once with success,
    # saying in one line which saver holds the screen; a key then ends the
    # one, and after it a saver runs again.
    start_saver
    wait_for_frames
    first=$PROGRAM
    "$KORVANE" /s >"$WORK/second.out" 2>"$WORK/second.err" &
    wait_for_exit $!
    [ "$STATUS" = 0 ] || fail "the second saver: exit status $STATUS"
    owner="korvane: another saver runs on this screen \(_KORVANE_SAVER_S0 is held by window 0x[0-9a-f]+, process $first on $(uname -n)\)"
    [ ! -s "$WORK/second.out" ] && [ "$(wc -l <"$WORK/second.err")" = 1 ] && grep -Eqx "$owner" "$WORK/second.err" ||
      fail "the second saver said: $(cat "$WORK/second.out" "$WORK/second.err")"
    expect_running "$first" "after the second saver"
    [ "$(xdotool search --name '^KORVANE$' | wc -l)" = 1 ] || fail "more than one saver's window"
    xdotool key a
    wait_for_exit "$first"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    : >"$WORK/stderr"
    start_saver
    wait_for_frames
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "the saver after: exit status $STATUS"
    ;;
  twm)
    # A window manager without the full-screen state would frame the window
    # and cut it: it covers the screen by itself, above every other window.
    # Placed without asking, and in the server's one built-in font.
    {
      echo RandomPlacement
      printf '%s "fixed"\n' TitleFont ResizeFont MenuFont IconFont IconManagerFont
    } >"$WORK/twmrc"
    start_window_manager other twm -f "$WORK/twmrc"
    start_saver
    wait_for_frames
    [ "$("$XPROBE" place "$WINDOW")" = "0 0 1280 720" ] || fail "window at $("$XPROBE" place "$WINDOW")"
    is_top "$WINDOW" || fail "the saver is not above every window: $SEEN"
    wait_until "the page does not fill the screen" page_placed 160 0 960 720
    start_host 200 100
    wait_until "the window mapped after the saver is above it" is_top "$WINDOW"
    wait_until "the page does not show over the window mapped after it" page_placed 160 0 960 720
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  change-password)
    # No password service here: nothing happens.
    start_program /a 1234
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  help)
    # Without a display, on stdout, with success.
    for option in --help -h; do
      status=0
      DISPLAY='' WAYLAND_DISPLAY='' "$KORVANE" "$option" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
      [ "$status" = 0 ] || fail "$option: exit status $status"
      [ ! -s "$WORK/stderr" ] || fail "$option: stderr: $(cat "$WORK/stderr")"
      head -n 1 "$WORK/stdout" | grep -q '^usage: korvane' || fail "$option: stdout: $(head -n 3 "$WORK/stdout")"
      for word in /c /p /a -root -window -window-id -speed -version; do
        grep -q -- "$word" "$WORK/stdout" || fail "$option: the usage says nothing of $word"
      done
    done
    status=0
    DISPLAY='' WAYLAND_DISPLAY='' "$KORVANE" --version >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    [ "$status" = 0 ] || fail "--version: exit status $status"
    grep -Eqx 'korvane [0-9]+\.[0-9]+\.[0-9]+' "$WORK/stdout" || fail "--version: $(cat "$WORK/stdout")"
    ;;
  no-fonts)
    # The text is built in: no font is needed, so none being installed changes nothing.
    without_fonts
    start_saver
    wait_for_lit 160 0 960 720 20000
    wait_for_frames
    wait_for_changes "$WINDOW" 3
    [ -z "$(program_stderr)" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  no-display)
    status=0
    DISPLAY='' WAYLAND_DISPLAY='' "$KORVANE" /s >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    [ "$status" = 1 ] || fail "exit status $status without a display"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    [ ! -s "$WORK/stdout" ] || fail "stdout: $(cat "$WORK/stdout")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: run mode $case_name"
