#!/usr/bin/env bash
# The preview and the password change under Wine. Argument: the case.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

start_display 1024x768

case "$1" in
  host)
    # Our host window starts the saver with /p <its handle>, checks the child and closes.
    wine "$PREVIEW_HOST" "$(windows_path "$KORVANE_SCR")" || fail "the preview in a host window"
    ;;
  scaled-host)
    # At 150 % the child still covers the host exactly.
    scale_desktop 144
    wine "$PREVIEW_HOST" "$(windows_path "$KORVANE_SCR")" || fail "the preview in a host window at 144 dpi"
    ;;
  wipe | canvases)
    wine "$WINE_PROBE" "$1" || fail "$1"
    ;;
  not-a-number)
    start_saver /p abc
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS"
    ;;
  change-password)
    start_saver /a 1234
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS"
    ;;
  *) fail "unknown case $1" ;;
esac
