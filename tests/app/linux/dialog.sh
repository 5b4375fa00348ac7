#!/usr/bin/env bash
# The configuration dialog under Xvfb. One case per run: dialog.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1
start_display 1024x768
CAPTION="Velthorn 스크린 세이버 설정변경"

# start_dialog: the dialog up and holding the focus, so that keys reach it.
start_dialog() {
  start_program /c
  DIALOG=$(wait_for_window "$CAPTION")
  wait_until "the dialog does not get the focus" focused "$DIALOG"
}

# keys_store KEYS EXPECTED: the keys close the dialog, and the registry holds EXPECTED.
keys_store() {
  start_dialog
  # shellcheck disable=SC2086  # one word per key
  xdotool key $1
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 0 ] || fail "$1: exit status $STATUS"
  [ "$(stored_speed)" = "$2" ] || fail "$1: stored $(stored_speed), expected $2"
}

# How long a write waits for another writer's lock (RegistryFile::LockDeadline).
LOCK_DEADLINE_MS=3000

# hold_lock FOLDER: another process takes the writers' lock on the folder and
# keeps it until the test ends. The lock goes with the open folder, so sleep,
# which the shell that opened it becomes, holds it.
hold_lock() {
  (exec 9<"$1" && flock 9 && exec sleep 600) &
  wait_until "the lock was not taken" lock_held "$1"
}

lock_held() { ! flock --nonblock "$1" true; }

# expect_one_line_and_status_1 PATTERN: the program ends with status 1 and
# one line on stderr, which matches PATTERN.
expect_one_line_and_status_1() {
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 1 ] || fail "exit status $STATUS${limit:+ at ulimit -n $limit}, stderr: $(cat "$WORK/stderr")"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q "$1" "$WORK/stderr" ||
    fail "${limit:+at ulimit -n $limit: }stderr: $(cat "$WORK/stderr")"
}

case "$case_name" in
  layout)
    start_dialog
    [ "$("$XPROBE" size "$DIALOG")" = "374 200" ] || fail "client area $("$XPROBE" size "$DIALOG")"
    # Centred on the 1024 x 768 screen. (Read whole: with pipefail, a grep that
    # stops at its match can fail the pipe by cutting xdotool off.)
    geometry=$(xdotool getwindowgeometry "$DIALOG")
    [[ "$geometry" == *"Position: 325,284 "* ]] || fail "not centred: $geometry"
    screenshot dialog
    ;;
  right-enter) keys_store "Right Return" '"Speed"=dword:00000005' ;;
  enter-untouched) keys_store "Return" '"Speed"=dword:00000004' ;;
  stored-left-enter)
    store_speed 2
    keys_store "Left Return" '"Speed"=dword:00000001'
    ;;
  escape) keys_store "Right Escape" none ;;
  # The focus starts on the speed bar and Tab follows the form's order round:
  # OK, Cancel, the speed bar again; Shift+Tab goes the other way.
  tab-to-cancel) keys_store "Tab Tab Return" none ;;
  tab-round) keys_store "Tab Tab Tab Right Return" '"Speed"=dword:00000005' ;;
  shift-tab-to-cancel) keys_store "Right shift+Tab Return" none ;;
  escape-keeps-stored)
    store_speed 3
    keys_store "Left Left Escape" '"Speed"=dword:00000003'
    ;;
  failed-write)
    # The registry cannot be written where a plain file stands in for its folder.
    touch "$WORK/not-a-folder"
    export KORVANE_REGISTRY="$WORK/not-a-folder/registry.reg"
    start_dialog
    xdotool key Return
    ERROR=$(wait_for_window korvane)
    xdotool search --name "^$CAPTION\$" >/dev/null && fail "the dialog was still open under the error box"
    screenshot dialog-failed-write "$ERROR"
    xdotool windowfocus --sync "$ERROR" key Return
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  locked-write)
    # Another process holds the writers' lock on the registry's folder and
    # keeps it: OK waits for it until the write's deadline, then fails as a
    # failed write does, and the file is left as it was.
    store_speed 2
    cp "$KORVANE_REGISTRY" "$WORK/before.reg"
    hold_lock "$WORK"
    start_dialog
    clock
    pressed=$NOW
    xdotool key Right Return
    ERROR=$(wait_for_window korvane)
    clock
    waited=$((NOW - pressed))
    [ "$waited" -ge "$LOCK_DEADLINE_MS" ] || fail "the error box after $waited ms, before the lock's deadline"
    [ "$waited" -le $((LOCK_DEADLINE_MS + 10000)) ] || fail "the error box only after $waited ms"
    echo "the error box after $waited ms"
    [ "$(cat "$WORK/stderr")" = "korvane: cannot write $KORVANE_REGISTRY: another writer kept its folder locked for 3 s" ] ||
      fail "stderr: $(cat "$WORK/stderr")"
    cmp -s "$KORVANE_REGISTRY" "$WORK/before.reg" || fail "the file changed: $(cat "$KORVANE_REGISTRY")"
    xdotool windowfocus --sync "$ERROR" key Return
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  owner)
    start_host 300 200
    xdotool windowfocus --sync "$HOST"
    start_dialog
    [ "$("$XPROBE" owner "$DIALOG")" = "$HOST" ] || fail "the dialog is not transient for the window active at start"
    xdotool key Escape
    wait_for_exit "$PROGRAM"
    wait_until "the owner is not active again" focused "$HOST"
    ;;
  sigterm | sigint | sighup)
    # As the close button does: the dialog goes, nothing is stored, status 0.
    start_dialog
    xdotool key Right
    wait_for_turn "$DIALOG"
    kill -"${case_name#sig}" "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ "$(stored_speed)" = none ] || fail "stored $(stored_speed)"
    ;;
  earlier-module | null-module)
    # Beside the program, a dialog module of an earlier build (of another
    # interface), or one whose entry gives no module: refused before any of it
    # runs, with one line and status 1.
    [ ! -e /usr/local/lib/x86_64-linux-gnu/korvane/korvane-gtk.so ] || exit 77
    mkdir -p "$WORK/bin"
    cp "$KORVANE" "$WORK/bin/korvane"
    if [ "$case_name" = earlier-module ]; then
      cp "$EARLIER_MODULES" "$WORK/bin/korvane-gtk.so"
      why="bin/korvane-gtk.so has no KorvaneDialogModule[0-9]*, so it is not of this build.*"
    else
      cp "$NULL_MODULES" "$WORK/bin/korvane-gtk.so"
      why="bin/korvane-gtk.so: its KorvaneDialogModule[0-9]* gives no module"
    fi
    KORVANE="$WORK/bin/korvane" start_program /c
    expect_one_line_and_status_1 "^korvane: the dialog's module cannot be loaded: .*$why$"
    ;;
  few-descriptors)
    # Limits of a few descriptors, of which the standard three, the display's
    # connection and the quit signals' pipe are taken: the toolkit's module
    # would not load, or GLib would end the program with a trap. Said before
    # either is tried. Under the sanitizers, whose runtime takes descriptors
    # of its own (UBSan's check of an object's type opens a pipe) and fails
    # the program itself at these, a limit that leaves it a few.
    limits="5 6 7 8"
    [[ $(ldd "$KORVANE") != *libasan* ]] || limits=10
    for limit in $limits; do
      fresh "$WORK/stdout" "$WORK/stderr"
      (ulimit -n "$limit" && exec "$KORVANE" /c) >"$WORK/stdout" 2>"$WORK/stderr" &
      PROGRAM=$!
      expect_one_line_and_status_1 "^korvane: too few file descriptors for the dialog: .*$"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: dialog $case_name"
