#!/usr/bin/env bash
# The speed dialog under Wine with the real registry. Argument: the case.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

CAPTION="Velthorn 스크린 세이버 설정변경"
start_display 1024x768

# start_dialog ARGS...: the saver's dialog up and holding the focus; DIALOG is its window.
start_dialog() {
  start_saver "$@"
  DIALOG=$(wait_for_window "$CAPTION")
  wait_for_focus TfrmConfig
}

# closes_with KEY...: the keys close the dialog with exit code 0.
closes_with() {
  xdotool key "$@"
  wait_for_exit "$PROGRAM"
  [ "$STATUS" -eq 0 ] || fail "exit code $STATUS"
}

case "$1" in
  right-enter)
    forget_speed
    start_dialog /c
    closes_with Right Return
    [ "$(stored_speed)" = 0x5 ] || fail "stored $(stored_speed), not 0x5"
    ;;
  escape)
    store_speed 2
    start_dialog /c
    closes_with Right Escape
    [ "$(stored_speed)" = 0x2 ] || fail "Esc changed the stored speed to $(stored_speed)"
    ;;
  centred)
    forget_speed
    start_dialog /c
    screenshot windows-dialog "$DIALOG"
    eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
    [ "$WIDTH" -eq 374 ] && [ "$HEIGHT" -eq 200 ] || fail "client area ${WIDTH}x${HEIGHT}, not 374x200"
    centre_x=$((X + WIDTH / 2)) centre_y=$((Y + HEIGHT / 2))
    # The frame above the client area moves its centre down a little.
    [ $((centre_x - 512)) -ge -2 ] && [ $((centre_x - 512)) -le 2 ] || fail "centre x $centre_x"
    [ $((centre_y - 384)) -ge 0 ] && [ $((centre_y - 384)) -le 30 ] || fail "centre y $centre_y"
    closes_with Escape
    [ "$(stored_speed)" = none ] || fail "Esc stored $(stored_speed)"
    ;;
  scaled)
    # At 150 %, the design's pixels scaled with it and the dialog still centred.
    scale_desktop 144
    start_dialog /c
    screenshot windows-dialog-scaled "$DIALOG"
    eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
    [ "$WIDTH" -eq 561 ] && [ "$HEIGHT" -eq 300 ] || fail "client area ${WIDTH}x${HEIGHT}, not 561x300"
    centre_x=$((X + WIDTH / 2))
    [ $((centre_x - 512)) -ge -2 ] && [ $((centre_x - 512)) -le 2 ] || fail "centre x $centre_x"
    closes_with Right Return
    [ "$(stored_speed)" = 0x5 ] || fail "stored $(stored_speed), not 0x5"
    ;;
  owner)
    # A window of ours in the foreground starts the dialog, then uses its close box.
    forget_speed
    wine "$WINE_PROBE" owner "$(windows_path "$KORVANE_SCR")" /c || fail "the dialog's owner"
    [ "$(stored_speed)" = none ] || fail "the close box stored $(stored_speed)"
    ;;
  no-argument)
    # The .scr file's "Configure" verb: no argument at all.
    forget_speed
    wine "$WINE_PROBE" owner "$(windows_path "$KORVANE_SCR")" none || fail "the dialog without an argument"
    ;;
  settings-button)
    # The Settings button names its page after a colon; 1234 is no window here.
    forget_speed
    start_dialog /c:1234
    closes_with Right Return
    [ "$(stored_speed)" = 0x5 ] || fail "stored $(stored_speed), not 0x5"
    ;;
  settings-owner)
    # The page it names owns the dialog, even when another window is in front.
    forget_speed
    wine "$WINE_PROBE" owner "$(windows_path "$KORVANE_SCR")" /c: || fail "the dialog's owner from /c:<n>"
    ;;
  *) fail "unknown case $1" ;;
esac
