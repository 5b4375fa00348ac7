#!/usr/bin/env bash
# The saver full screen under Wine: the scene shows, the speed keys keep it
# running, other input ends it with exit code 0. Argument: the case.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

start_display 1024x768
# A password is asked for only where one is set, and without its answer file
# this system's PASSWORD.CPL does not load.
rm -f "$PASSWORD_ANSWER"
use_password "$([ "$1" = password-without-check ] && echo yes || echo no)"
# The switch is compared without regard to case.
start_saver "$([ "$1" = upper-s ] && echo /S || echo /s)"
wait_for_window KORVANE >/dev/null
wait_for_scene
wait_for_focus TKORVANE

# ends_with INPUT...: the xdotool command ends the saver (after its fade) with 0.
ends_with() {
  xdotool "$@"
  wait_for_exit "$PROGRAM"
  [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after '$*'"
}

case "$1" in
  scene)
    screenshot windows-run-mode
    ends_with key x
    ;;
  speed-keys)
    xdotool key equal
    wine "$WINE_PROBE" taken || fail "'=' changes the speed only"
    xdotool key minus
    wine "$WINE_PROBE" taken || fail "'-' changes the speed only"
    ends_with key Escape
    ;;
  upper-s) ends_with key x ;;
  tab)
    # Posted, as the system's key translation makes it, so no keyboard map matters.
    wine "$WINE_PROBE" tab || fail "Tab"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after 'x'"
    ;;
  ctrl-i) ends_with key ctrl+i ;;  # the same character as Tab, from a letter
  exit-alt) ends_with key alt ;;
  exit-click) ends_with click 1 ;;
  password-without-check) ends_with key x ;;
  activation)
    wine "$WINE_PROBE" activation || fail "the loss of the activation"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after another window took the activation"
    ;;
  another-program)
    # Started while the saver runs, it takes the focus: the saver must not
    # stay over it while it takes the keys.
    wine notepad >/dev/null 2>&1 &
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after notepad started"
    wait_for_window "Untitled - Notepad" >/dev/null
    ;;
  second-saver)
    # A second /s while this one runs leaves at once with 0; this one runs on.
    wine "$KORVANE_SCR" /s >"$WORK/second-stdout" 2>&1 &
    wait_for_exit $!
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS of the second saver"
    wine "$WINE_PROBE" taken || fail "the first saver after the second"
    ends_with key x
    ;;
  window)
    wine "$WINE_PROBE" saver || fail "the saver's window"
    ends_with key Return
    ;;
  *) fail "unknown case $1" ;;
esac
