#!/usr/bin/env bash
# korvane --idle on a headless sway: the compositor's idle notifications
# (ext-idle-notify-v1, else org_kde_kwin_idle), its own idle inhibitors, and
# org.freedesktop.ScreenSaver served by the watcher. One case per run: idle.sh CASE.
# shellcheck source=../linux/idle-common.sh
source "$(dirname "$0")/../linux/idle-common.sh"
in_private_bus "$0" "$@"
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1
start_compositor 1920x1080
# The tests' keyboard and pointer, there before the saver's surfaces.
start_keyboard
start_pointer

# Input, so that an idle period begins now.
touch_input() { pointer move 1 1; }

# The saver covers the output: the page lit in its place.
saver_shown() { wait_for_lit "320,60 1280x960" 20000; }

# A key that gives a character ends the saver.
end_saver() { send_key x; }

case "$case_name" in
  starts-after-idle)
    start_watcher 2
    [[ $SOURCE_LINE == *"the Wayland compositor's "*"idle"*"applications' inhibitors served as org.freedesktop.ScreenSaver"* ]] ||
      fail "the watcher chose: $SOURCE_LINE"
    wait_for_saver
    PROGRAM=$SAVER saver_shown
    # A key ends it; the watcher waits again, and starts the next after the next idle period.
    end_saver
    wait_for_saver_end
    wait_for_saver
    PROGRAM=$SAVER saver_shown
    ;;
  input-keeps-it-away)
    touch_input
    start_watcher 3
    # Motion every half second for three times the delay: no saver.
    for _ in $(seq 18); do
      touch_input
      no_saver "while the pointer moved"
      sleep 0.5
    done
    no_saver "after the last move"
    wait_for_saver
    ;;
  compositor-inhibitor)
    # A window the compositor keeps the screen on for, as for a client's
    # zwp_idle_inhibitor: no idle notification comes while it is there.
    start_full_screen_window
    swaymsg -q '[app_id="org.freedesktop.weston.fullscreen"] inhibit_idle open' || fail "sway took no inhibitor"
    touch_input
    start_watcher 2
    # The watcher learns nothing while inhibited, so the wait is the sway's own view of it.
    wait_until "sway does not show the inhibitor" a_view 'v.get("inhibit_idle") is True'
    for _ in $(seq 10); do
      no_saver "while the compositor inhibits idleness"
      sleep 0.5
    done
    # The window gone, its inhibitor goes.
    swaymsg -q '[app_id="org.freedesktop.weston.fullscreen"] kill' || fail "the window did not close"
    wait_for_saver
    ;;
  inhibited)
    touch_input
    start_watcher 2
    start_peer inhibit idle-test "a film"
    idle_under_holder
    wait_until "not held off" held_off_by "idle-test (a film)"
    no_saver "while inhibited"
    end_peer
    wait_for_saver
    ;;
  sigterm)
    start_watcher 2
    wait_for_saver
    kill -TERM "$WATCHER"
    wait_for_exit "$WATCHER"
    [ "$STATUS" = 0 ] || fail "the watcher ended with status $STATUS"
    ended "$SAVER" || fail "the saver outlived the watcher"
    ;;
  *) fail "no case $case_name" ;;
esac
echo "PASS: $case_name"
