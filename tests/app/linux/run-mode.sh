#!/usr/bin/env bash
# The full-screen saver under Xvfb. One case per run: run-mode.sh CASE.
source "$(dirname "$0")/common.sh"
case_name=$1

case "$case_name" in
  # Twice the page fits, and 2.25 times would be the largest fit.
  sharp-1080) start_display 1920x1080 ;;
  # Wide, so the 4:3 page has black bars left and right: 960 x 720 at x = 160.
  two-screens) start_display 1280x720 -screen 1 800x600x24 ;;
  *) start_display 1280x720 ;;
esac
FADE_IN=2.5  # the set-up's fade-in: 103 vertical blanks at 60 Hz, and a margin

start_saver() {
  KORVANE_REPORT_FIRST_FRAME=1 start_program /s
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
  two-screens)
    # Two X screens: SDL counts each as a display whose area starts at 0,0, and
    # a window is always made on the first; a black one for the second would
    # hide the page there. (Side-by-side monitors need several outputs of one
    # screen, which Xvfb does not have; the placement test covers them.)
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
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    screenshot run-mode-1080
    [ "$("$XPROBE" uneven 320 60 1280 960 2)" = 0 ] || fail "page pixels of uneven size"
    ;;
  sdl-surface)
    # SDL's window surface, the way video drivers other than X11 take.
    KORVANE_SDL_SURFACE=1 KORVANE_REPORT_FIRST_FRAME=1 start_program /s
    wait_for_frames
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
    # Mouse events as the other system's queue gives them: at most one move per
    # turn of the message loop, more than six in a second end the saver.
    xdotool mousemove 640 360
    start_saver
    wait_for_frames
    # Past a tick of the tolerance's timer, after the move of the window appearing.
    keeps_moving "$WINDOW" 1200 "the start"
    "$XPROBE" moves 6 300 >/dev/null
    keeps_moving "$WINDOW" 1200 "six moves"
    took=$("$XPROBE" moves 30 20)
    [ "$took" -le 30 ] || fail "the burst of 30 moves took $took ms, not 30 at most"
    keeps_moving "$WINDOW" 1200 "a burst of 30 moves in $took ms"
    "$XPROBE" moves 100 1000 >/dev/null &
    STARTED+=($!)
    wait_for_exit "$PROGRAM" 6
    [ "$STATUS" = 0 ] || fail "steady movement: exit status $STATUS"
    ;;
  click-after-focus-loss)
    # A click on the saver after another window took the focus ends it with its
    # fade; moves over the inactive saver neither end it nor beep.
    "$XPROBE" bells >"$WORK/bells" &
    STARTED+=($!)
    start_host 200 100
    for i in $(seq 100); do grep -q ready "$WORK/bells" && break; sleep 0.05; done
    xdotool mousemove 640 360
    start_saver
    wait_for_frames
    xdotool windowfocus --sync "$HOST"
    wait_for_stillness "$WINDOW"
    "$XPROBE" moves 30 900 >/dev/null
    expect_running "$PROGRAM" "moves over the inactive saver"
    # A bell of our own, so that the listener is known to hear them.
    "$XPROBE" bell
    for i in $(seq 100); do [ "$(grep -c bell "$WORK/bells")" -ge 1 ] && break; sleep 0.05; done
    [ "$(grep -c bell "$WORK/bells")" = 1 ] || fail "$(grep -c bell "$WORK/bells") bells before the click, not our one"
    "$XPROBE" fade "$WINDOW" >"$WORK/fade" &
    fade=$!
    STARTED+=("$fade")
    xdotool click 1
    wait_for_exit "$PROGRAM" 6
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    wait "$fade" || fail "the window's brightness could not be followed"
    read -r first least dimmed <"$WORK/fade"
    echo "fade: brightness $first down to $least, $dimmed samples on the way"
    [ "$dimmed" -ge 5 ] && [ $((least * 10)) -lt "$first" ] ||
      fail "no fade: brightness from $first down to $least, $dimmed samples on the way"
    [ "$(grep -c bell "$WORK/bells")" = 1 ] || fail "the saver beeped $(($(grep -c bell "$WORK/bells") - 1)) times"
    ;;
  blanking)
    # The display's own blanking (and with it the monitor's sleep) still comes
    # after its delay while the saver runs.
    start_saver
    wait_for_frames
    # Set while the saver is connected: the server forgets it when no client is.
    "$XPROBE" blank-after 1
    for i in $(seq 100); do
      [ "$("$XPROBE" blanked)" = 1 ] && break
      sleep 0.1
    done
    [ "$("$XPROBE" blanked)" = 1 ] || fail "the display did not blank within 10 s of a 1 s delay"
    expect_running "$PROGRAM" "blanking"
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
  help)
    # Without a display, on stdout, with success.
    for option in --help -h; do
      status=0
      DISPLAY= WAYLAND_DISPLAY= "$KORVANE" "$option" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
      [ "$status" = 0 ] || fail "$option: exit status $status"
      [ ! -s "$WORK/stderr" ] || fail "$option: stderr: $(cat "$WORK/stderr")"
      head -n 1 "$WORK/stdout" | grep -q '^usage: korvane' || fail "$option: stdout: $(head -n 3 "$WORK/stdout")"
      for word in /c /p /a -root -window -window-id -speed -version; do
        grep -q -- "$word" "$WORK/stdout" || fail "$option: the usage says nothing of $word"
      done
    done
    status=0
    DISPLAY= WAYLAND_DISPLAY= "$KORVANE" --version >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    [ "$status" = 0 ] || fail "--version: exit status $status"
    grep -Eqx 'korvane [0-9]+\.[0-9]+\.[0-9]+' "$WORK/stdout" || fail "--version: $(cat "$WORK/stdout")"
    ;;
  no-fonts)
    # The text is built in: no font is needed, so none being installed changes nothing.
    without_fonts
    start_saver
    wait_for_lit 160 0 960 720 20000 10
    expect_running "$PROGRAM" "without fonts"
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
