#!/usr/bin/env bash
# korvane --idle on GNOME's compositor: a headless mutter (no X server), its
# idle monitor on a session bus of the test's own, input through its remote
# desktop (which moves its pointer, though the saver on headless mutter is
# not given it), and a stand-in for gnome-session's inhibitors, which headless
# mutter runs without. One case per run: gnome.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
# shellcheck source=../linux/idle-common.sh
source "$(dirname "$0")/../linux/idle-common.sh"
case_name=$1

# start_gnome: the bus, then mutter on it. Like sway, mutter runs as nobody
# when the test is root, so the bus lets every user in.
start_gnome() {
  unset DISPLAY WAYLAND_DISPLAY
  GNOME_RUN=$WORK/run
  runtime_folder "$GNOME_RUN"
  cat >"$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$WORK/bus.conf" --nofork >"$WORK/bus.log" 2>&1 &
  wait_until "the bus did not start" test -S "$WORK/bus"
  chmod 666 "$WORK/bus"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus
  env -i PATH="$PATH" HOME="$GNOME_RUN" XDG_RUNTIME_DIR="$GNOME_RUN" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    "${AS_USER[@]}" mutter --headless --wayland --no-x11 --virtual-monitor 1920x1080 >"$WORK/mutter.log" 2>&1 &
  MUTTER_PID=$!
  wait_until "mutter did not start" mutter_up
  export XDG_RUNTIME_DIR=$GNOME_RUN WAYLAND_DISPLAY=wayland-0
}

mutter_up() {
  kill -0 "$MUTTER_PID" 2>/dev/null || skip "mutter could not start here: $(tail -n 3 "$WORK/mutter.log" | tr '\n' ' ')"
  [ -S "$GNOME_RUN/wayland-0" ] &&
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.gnome.Mutter.IdleMonitor 2>/dev/null | grep -q "boolean true"
}

# The saver the watcher started draws: its first frame is told on the
# watcher's stderr, which it shares.
export KORVANE_REPORT_FIRST_FRAME=1
frames_shown() { [ "$(grep -c "first frame shown" "$WORK/stderr" || true)" -ge "$1" ]; }

start_gnome
case "$case_name" in
  starts-after-idle)
    start_peer gnome-input
    start_watcher 2
    [[ $SOURCE_LINE == *"GNOME's idle monitor"* ]] || fail "the watcher chose: $SOURCE_LINE"
    wait_for_saver
    wait_until "the saver showed no frame" frames_shown 1
    # The saver ended with nobody at the machine: none until input (the
    # idle monitor's user-active watch), then the next idle period starts the next.
    kill -TERM "$SAVER"
    wait_for_saver_end
    no_saver "before input came"
    peer move moved
    wait_for_saver
    wait_until "the next saver showed no frame" frames_shown 2
    ;;
  input-keeps-it-away)
    start_peer gnome-input
    peer move moved
    start_watcher 3
    for _ in $(seq 18); do
      peer move moved
      no_saver "while the pointer moved"
      sleep 0.5
    done
    no_saver "after the last move"
    wait_for_saver
    ;;
  session-inhibited)
    start_peer gnome-session
    peer inhibit "sent inhibit"
    start_watcher 2
    # Mutter has had no input since it started: idle at once, and held off.
    wait_until "not held off" held_off_by "an inhibitor of GNOME's session"
    no_saver "while the session inhibits idleness"
    peer release "sent release"
    wait_for_saver
    ;;
  shield-up)
    # GNOME Shell's screen shield up (locked, or faded to black): a saver would run unseen behind it.
    start_peer desktop-saver org.gnome.ScreenSaver
    peer active "sent active"
    start_watcher 2
    wait_until "not held off" held_off_by "GNOME's screen shield"
    no_saver "while the shield is up"
    peer inactive "sent inactive"
    wait_for_saver
    ;;
  mutter-gone)
    # Its watches went with it: the watcher says so and ends, with its saver.
    start_watcher 2
    wait_for_saver
    kill -TERM "$MUTTER_PID"
    wait_for_exit "$WATCHER"
    [ "$STATUS" = 1 ] || fail "the watcher ended with status $STATUS"
    grep -q -x "korvane --idle: mutter's idle monitor has gone" "$WORK/stderr" || fail "it said: $(cat "$WORK/stderr")"
    wait_until "the saver outlived the watcher" ended "$SAVER"
    ;;
  gnome-delay)
    # GNOME's own delay, as gsettings reads it (here its default, from memory).
    GSETTINGS_BACKEND=memory start_watcher
    [[ $SOURCE_LINE == *"the saver after 300 s without input (GNOME's idle delay)"* ]] ||
      fail "the watcher chose: $SOURCE_LINE"
    ;;
  *) fail "no case $case_name" ;;
esac
echo "PASS: $case_name"
