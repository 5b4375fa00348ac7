#!/usr/bin/env bash
# korvane as an XScreenSaver hack under Xvfb. One case per run: hack.sh CASE.
source "$(dirname "$0")/common.sh"
case_name=$1
case "$case_name" in
  root-sharp-1080) start_display 1920x1080 ;;
  # A server without shared memory, as a remote one is to us.
  no-shm) start_display 1024x768 -extension MIT-SHM ;;
  *) start_display 1024x768 ;;
esac

# wait_for_speed: the speed level the scene reported to $WORK/speed.
wait_for_speed() {
  local i
  for i in $(seq 200); do
    [ -s "$WORK/speed" ] && break
    sleep 0.05
  done
  cat "$WORK/speed"
}

# start_daemon COMMAND: Debian's xscreensaver, set to run only that, and started now.
start_daemon() {
  # It launches no hacks as root; its user must read our files and write the report.
  chmod 755 "$WORK"
  touch "$WORK/speed"
  chmod 666 "$WORK/speed"
  chmod 644 "$KORVANE_REGISTRY"
  cat >"$WORK/.xscreensaver" <<CONFIG
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
timeout: 0:30:00
programs: "Korvane" $1 \\n
CONFIG
  chmod 644 "$WORK/.xscreensaver"
  DAEMON_USER=()
  [ "$(id -u)" = 0 ] && DAEMON_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  "${DAEMON_USER[@]}" env HOME="$WORK" KORVANE_REPORT_SPEED="$WORK/speed" xscreensaver -no-splash \
    >"$WORK/daemon.log" 2>&1 &
  STARTED+=($!)
  local i
  for i in $(seq 100); do
    "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -activate >/dev/null 2>&1 && return
    sleep 0.1
  done
  fail "the daemon did not start: $(tail -3 "$WORK/daemon.log")"
}

case "$case_name" in
  window-id)
    start_host 400 300
    start_program -window-id "$HOST"
    sleep 3
    lit=$("$XPROBE" lit 0 0 400 300)
    [ "$lit" -gt 3000 ] || fail "the window shows only $lit lit pixels"
    # The daemon owns the input: nothing of it ends the hack.
    xdotool mousemove 100 100 key a click 1 mousemove 200 200 mousemove 300 250
    sleep 0.5
    expect_running "$PROGRAM" "input"
    # It follows the window's size: 400 x 100 shows the page at 133 x 100 in the middle.
    xdotool windowsize "$HOST" 400 100
    sleep 0.5
    [ "$("$XPROBE" lit 0 0 133 100)" = 0 ] || fail "the left bar is not black"
    [ "$("$XPROBE" lit 267 0 133 100)" = 0 ] || fail "the right bar is not black"
    [ "$("$XPROBE" lit 134 0 132 100)" -gt 500 ] || fail "the page does not show after the resize"
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  root-sharp-1080)
    KORVANE_REPORT_FIRST_FRAME=1 start_program -root
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    [ "$("$XPROBE" uneven 320 60 1280 960 2)" = 0 ] || fail "page pixels of uneven size"
    ;;
  no-shm)
    # The page through the connection. The host is white: black bars are the hack's.
    start_host 400 100
    start_program -window-id "$HOST"
    wait_until "the bars beside the page are not black" lit_none 0 0 133 100
    lit_none 267 0 133 100 || fail "the right bar is not black"
    wait_until "the page does not show" page_shows "$HOST" 50
    # It follows the window's size: 100 x 300 shows the page at 100 x 75 in the middle.
    xdotool windowsize "$HOST" 100 300
    wait_until "the bar above is not black after the resize" lit_none 0 0 100 112
    lit_none 0 188 100 112 || fail "the bar below is not black after the resize"
    page_shows "$HOST" 150 || fail "the page does not show after the resize"
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  environment)
    # The daemon's window wins over -root.
    start_host 320 240
    XSCREENSAVER_WINDOW="$HOST" start_program -root
    sleep 3
    [ "$("$XPROBE" lit 0 0 320 240)" -gt 2000 ] || fail "nothing drawn in the daemon's window"
    [ "$("$XPROBE" lit 320 0 704 768)" = 0 ] || fail "drawn outside the daemon's window"
    ;;
  window-gone)
    start_host 320 240
    start_program -window-id "$HOST"
    sleep 2.5
    kill "$HOST_PID"
    wait_for_exit "$PROGRAM" 1
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  no-fonts)
    # On the root window, as the daemon starts it, with no font installed.
    without_fonts
    start_program --root
    wait_for_lit 0 0 1024 768 20000 10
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
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    screenshot hack-own-window
    # The daemon owns the input in its window; in ours too, nothing of it ends the hack.
    xdotool mousemove $((x + 100)) $((y + 100)) key a click 1
    "$XPROBE" close "$WINDOW"
    wait_for_exit "$PROGRAM" 2
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  daemon)
    # The speed set for the hack in ~/.xscreensaver wins over the stored one.
    store_speed 0
    start_daemon "$KORVANE --root --speed 1"
    [ "$(wait_for_speed)" = "speed level 2" ] || fail "$(cat "$WORK/speed") at speed 1"
    wait_for_lit 0 0 1024 768 20000
    screenshot xscreensaver
    ;;
  daemon-default-speed)
    # At the slider's default the daemon names no speed: the hack still runs at it.
    store_speed 0
    start_daemon "$KORVANE --root"
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    wait_for_lit 0 0 1024 768 20000
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: hack $case_name"
