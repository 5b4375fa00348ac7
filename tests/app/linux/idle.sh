#!/usr/bin/env bash
# korvane --idle under Xvfb, without a desktop: the X server's idle time, and
# org.freedesktop.ScreenSaver served by the watcher. One case per run: idle.sh CASE.
# shellcheck source=idle-common.sh
source "$(dirname "$0")/idle-common.sh"
in_private_bus "$0" "$@"
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1
start_display 1280x720

# Input, so that an idle period begins now, not when the display started.
touch_input() { xdotool mousemove_relative -- 1 1; }

# A key that gives a character ends the saver.
end_saver() { xdotool key x; }

case "$case_name" in
  starts-after-idle)
    touch_input
    start_watcher 2
    [[ $SOURCE_LINE == *"the X server's idle time"*"applications' inhibitors served as org.freedesktop.ScreenSaver"* ]] ||
      fail "the watcher chose: $SOURCE_LINE"
    wait_for_saver
    wait_for_window KORVANE >/dev/null
    # A key ends the saver; the watcher waits again, and starts the next after the next idle period.
    first=$SAVER
    end_saver
    wait_for_saver_end
    wait_for_saver
    [ "$SAVER" != "$first" ] || fail "the same saver"
    wait_for_window KORVANE >/dev/null
    ;;
  input-keeps-it-away)
    touch_input
    start_watcher 3
    # Motion every half second for three times the delay: no saver.
    for _ in $(seq 18); do
      touch_input
      no_saver "while the mouse moved"
      sleep 0.5
    done
    no_saver "after the last move"
    wait_for_saver
    ;;
  inhibited)
    touch_input
    start_watcher 2
    start_peer inhibit idle-test "a film"
    idle_under_holder
    wait_until "not held off" held_off_by "idle-test (a film)"
    no_saver "while inhibited"
    peer release released
    wait_for_saver
    ;;
  inhibitor-gone)
    touch_input
    start_watcher 2
    start_peer inhibit idle-test "a call"
    idle_under_holder
    wait_until "not held off" held_off_by "idle-test (a call)"
    no_saver "while inhibited"
    # Its connection gone, the holder holds nothing.
    end_peer
    wait_for_saver
    ;;
  desktop-saver-active)
    # Where the desktop owns the name, its own saver, while active, holds ours off.
    start_peer desktop-saver
    touch_input
    start_watcher 2
    [[ $SOURCE_LINE == *"org.freedesktop.ScreenSaver is the desktop's"* ]] || fail "the watcher chose: $SOURCE_LINE"
    peer active "sent active"
    idle_under_holder
    wait_until "not held off" held_off_by "the desktop's own screen saver"
    no_saver "while the desktop's saver is active"
    peer inactive "sent inactive"
    wait_for_saver
    ;;
  saver-crashes)
    touch_input
    start_watcher 2
    wait_for_saver
    # Aborted as a failed assertion would (the sanitizers take SIGSEGV for their report).
    kill -ABRT "$SAVER"
    wait_until "the crash was not told" watcher_said "the saver ended by signal 6 (Aborted)"
    # The watcher goes on: input, and the next idle period starts the next.
    touch_input
    wait_for_saver
    ;;
  sigterm | sigint | sighup)
    touch_input
    start_watcher 2
    wait_for_saver
    kill "-${case_name#sig}" "$WATCHER"
    wait_for_exit "$WATCHER"
    [ "$STATUS" = 0 ] || fail "the watcher ended with status $STATUS"
    ended "$SAVER" || fail "the saver outlived the watcher"
    ;;
  second-watcher)
    touch_input
    start_watcher 2
    first=$WATCHER
    "$KORVANE" --idle 2 >"$WORK/second.out" 2>"$WORK/second.err" && status=0 || status=$?
    [ "$status" = 0 ] || fail "the second watcher ended with status $status"
    [ "$(cat "$WORK/second.err")" = "korvane --idle: another watcher has this session already" ] ||
      fail "the second watcher said: $(cat "$WORK/second.err")"
    expect_running "$first" "the first watcher, after the second"
    ;;
  default-delay)
    start_watcher
    [[ $SOURCE_LINE == *"the saver after 600 s without input (the default)"* ]] || fail "the watcher chose: $SOURCE_LINE"
    ;;
  no-session-bus)
    mkdir "$WORK/runtime"
    env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK/runtime" "$KORVANE" --idle 2 >"$WORK/stdout" 2>"$WORK/stderr" &&
      status=0 || status=$?
    [ "$status" = 1 ] || fail "status $status"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q "^korvane --idle: no session bus" "$WORK/stderr" ||
      fail "it said: $(cat "$WORK/stderr")"
    ;;
  no-idle-source)
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET "$KORVANE" --idle 2 >"$WORK/stdout" 2>"$WORK/stderr" &&
      status=0 || status=$?
    [ "$status" = 1 ] || fail "status $status"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q "^korvane --idle: no idle source" "$WORK/stderr" ||
      fail "it said: $(cat "$WORK/stderr")"
    ;;
  *) fail "no case $case_name" ;;
esac
echo "PASS: $case_name"
