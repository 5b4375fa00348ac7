#!/usr/bin/env bash
# The saver full screen under Wine: the scene shows, the speed keys keep it
# running, other input ends it with exit code 0. Argument: the case.
source "$(dirname "$0")/common.sh"

start_display 1024x768
# A password is asked for only where one is set, and this system has no PASSWORD.CPL.
if [ "$1" = password-without-check ]; then
  wine reg add 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
else
  wine reg delete 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
fi
start_saver /s
wait_for_window KORVANE >/dev/null
wait_for_scene

# ends_with INPUT...: the xdotool command ends the saver (after its fade) with 0.
ends_with() {
  xdotool "$@"
  wait_for_exit "$PROGRAM" 20
  [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after '$*'"
}

case "$1" in
  scene)
    screenshot windows-run-mode
    ends_with key x
    ;;
  speed-keys)
    xdotool key equal
    sleep 2
    expect_running "$PROGRAM" "'=' changes the speed only"
    xdotool key minus
    sleep 2
    expect_running "$PROGRAM" "'-' changes the speed only"
    ends_with key Escape
    ;;
  exit-alt) ends_with key alt ;;
  exit-click) ends_with click 1 ;;
  password-without-check) ends_with key x ;;
  activation)
    wine "$WINE_PROBE" activation || fail "the loss and return of the activation"
    ends_with key x
    ;;
  window)
    wine "$WINE_PROBE" saver || fail "the saver's window"
    ends_with key Return
    ;;
  *) fail "unknown case $1" ;;
esac
