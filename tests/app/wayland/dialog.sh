#!/usr/bin/env bash
# The speed dialog (GTK) natively on a headless Wayland compositor without an
# X server. One case per run: dialog.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1

start_compositor 1920x1080
CAPTION="Velthorn 스크린 세이버 설정변경"

# dialog_focused: the dialog's window is there and holds the keyboard's focus.
dialog_focused() { a_view 'v.get("name") == sys.argv[2] and v.get("focused")' "$CAPTION"; }

case "$case_name" in
  right-enter)
    # Right, then Enter: one step faster, stored.
    start_keyboard
    GDK_BACKEND=wayland start_program /c
    wait_until "no dialog with the focus" dialog_focused
    wtype -k Right -k Return
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ "$(stored_speed)" = '"Speed"=dword:00000005' ] || fail "stored $(stored_speed)"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
