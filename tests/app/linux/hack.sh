#!/usr/bin/env bash
# korvane as an XScreenSaver hack under Xvfb. One case per run: hack.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
take_case "$1"
case "$case_name" in
  root-sharp-1080 | same-pixels-2x) start_display 1920x1080 ;;
  same-pixels-3x) start_display 2560x1440 ;;
  # A server without shared memory, as a remote one is to us.
  no-shm) start_display 1024x768 -extension MIT-SHM ;;
  *) start_display 1024x768 ;;
esac

# start_daemon ARGS...: Debian's xscreensaver, set to run only the hack with those
# arguments, and started now.
start_daemon() {
  # It launches no hacks as root; its user must reach the hack and our files, and
  # write the report. The checkout may be in a folder only we can enter: the hack
  # runs from a copy in the test's own folder.
  chmod 755 "$WORK"
  cp "$KORVANE" "$WORK/korvane"
  chmod 755 "$WORK/korvane"
  touch "$WORK/speed"
  chmod 666 "$WORK/speed"
  chmod 644 "$KORVANE_REGISTRY"
  "$(dirname "$0")/../../../scripts/xscreensaver-one-hack.sh" "$WORK/korvane" "$@" >"$WORK/.xscreensaver"
  chmod 644 "$WORK/.xscreensaver"
  DAEMON_USER=()
  [ "$(id -u)" = 0 ] && DAEMON_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  "${DAEMON_USER[@]}" test -x "$WORK/korvane" || fail "the daemon's user cannot reach $WORK/korvane"
  "${DAEMON_USER[@]}" env HOME="$WORK" KORVANE_REPORT_SPEED="$WORK/speed" xscreensaver -no-splash \
    >"$WORK/daemon.log" 2>&1 &
  DAEMON=$!
  wait_until "the daemon did not start" daemon_activated
}

daemon_activated() {
  if ! kill -0 "$DAEMON" 2>/dev/null; then
    local status=0
    wait "$DAEMON" || status=$?
    fail "the daemon ended with status $status: $(tail -3 "$WORK/daemon.log")"
  fi
  "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -activate >/dev/null 2>&1
}

# The page in a window of 400 x 100 between black bars left and right; in one of
# 100 x 300 between black bars above and below.
page_beside_bars() { lit_none 0 0 133 100 && lit_none 267 0 133 100 && page_shows "$HOST" 50; }
page_between_bars_above_below() { lit_none 0 0 100 112 && lit_none 0 188 100 112 && page_shows "$HOST" 150; }

case "$case_name" in
  window-id)
    start_host 400 300
    start_hack -window-id "$HOST"
    wait_for_lit 0 0 400 300 3000
    # The daemon owns the input: nothing of it ends the hack, which draws on.
    xdotool mousemove 100 100 key a click 1 mousemove 200 200 mousemove 300 250
    wait_for_changes "$HOST" 3
    # It follows the window's size.
    xdotool windowsize "$HOST" 400 100
    wait_until "no page between black bars left and right" page_beside_bars
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  root-sharp-1080)
    KORVANE_REPORT_FIRST_FRAME=1 start_program -root
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    [ "$("$XPROBE" uneven 320 60 1280 960 2)" = 0 ] || fail "page pixels of uneven size"
    ;;
  steps)
    # A step every 1/60 s. (Through OpenGL the hack leaves the swap interval
    # as the driver has it, which here waits for no blank: the pacer alone
    # keeps the rate; run mode's cases cover a swap that waits.)
    start_host 640 480
    KORVANE_REPORT_STEPS=1 start_hack -window-id "$HOST"
    expect_60_steps_a_second
    ;;
  same-pixels-2x | same-pixels-3x)
    # OpenGL shows the same screen as shared memory, pixel for pixel, on the
    # root window; the hack's own page shows there through it.
    same_screens hack 0
    export KORVANE_RENDERER=accelerated
    start_hack -root
    if [ "$case_name" = same-pixels-2x ]; then
      expect_sharp_page 320 60 1280 960
    else
      expect_sharp_page 320 0 1920 1440
    fi
    ;;
  no-shm)
    # The page through the connection. The host is white: black bars are the hack's.
    start_host 400 100
    start_program -window-id "$HOST"
    wait_until "no page between black bars left and right" page_beside_bars
    renderer_as_asked "$PROGRAM"
    # It follows the window's size: 100 x 300 shows the page at 100 x 75 in the middle.
    xdotool windowsize "$HOST" 100 300
    wait_until "no page between black bars above and below after the resize" page_between_bars_above_below
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  environment)
    # The daemon's window wins over -root.
    start_host 320 240
    XSCREENSAVER_WINDOW="$HOST" start_hack -root
    wait_for_lit 0 0 320 240 2000
    wait_for_changes "$HOST" 3
    [ "$("$XPROBE" lit 320 0 704 768)" = 0 ] || fail "drawn outside the daemon's window"
    ;;
  window-gone)
    start_host 320 240
    start_hack -window-id "$HOST"
    kill "$HOST_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  no-fonts)
    # On the root window, as the daemon starts it, with no font installed.
    without_fonts
    start_program --root
    wait_for_lit 0 0 1024 768 20000
    expect_running "$PROGRAM" "without fonts"
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  bad-speed)
    STATUS=0
    "$KORVANE" -root -speed 9 >"$WORK/stdout" 2>"$WORK/stderr" || STATUS=$?
    [ "$STATUS" = 1 ] || fail "exit status $STATUS"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  own-window)
    # -window, among the standard options XScreenSaver may add: a window of its
    # own, at the settings' default speed rather than the stored one.
    store_speed 0
    KORVANE_REPORT_SPEED="$WORK/speed" start_program -window -install -visual default -fps -delay 20000
    WINDOW=$(wait_for_window KORVANE)
    [ "$("$XPROBE" size "$WINDOW")" = "640 480" ] || fail "window is $("$XPROBE" size "$WINDOW")"
    read -r x y _ <<<"$("$XPROBE" place "$WINDOW")"
    wait_for_lit "$x" "$y" 640 480 3000
    renderer_as_asked "$PROGRAM"
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    screenshot hack-own-window
    # The daemon owns the input in its window; in ours too, nothing of it ends the hack.
    xdotool mousemove $((x + 100)) $((y + 100)) key a click 1
    wait_for_changes "$WINDOW" 3
    "$XPROBE" close "$WINDOW"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  daemon)
    # The speed set for the hack in ~/.xscreensaver wins over the stored one.
    store_speed 0
    start_daemon --root --speed 1
    [ "$(wait_for_speed)" = "speed level 2" ] || fail "$(cat "$WORK/speed") at speed 1"
    wait_for_lit 0 0 1024 768 20000
    HACK=$(pgrep -n -f -- "^$WORK/korvane ") || fail "no hack running"
    renderer_as_asked "$HACK"
    screenshot xscreensaver
    ;;
  daemon-default-speed)
    # At the slider's default the daemon names no speed: the hack still runs at it.
    store_speed 0
    start_daemon --root
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    wait_for_lit 0 0 1024 768 20000
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: hack $case_name"
