#!/usr/bin/env bash
# The saver while the display mode changes under it. Argument: the case.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

start_display 1024x768
own_desktop 1024x768
rm -f "$PASSWORD_ANSWER"
use_password no

case "$1" in
  mode-change)
    # Our probe starts the saver and changes the mode, from 800x600 up to the
    # whole desktop and back.
    wine "$WINE_PROBE" display-change "$(windows_path "$KORVANE_SCR")" || fail "the saver under a change of mode"
    ;;
  *) fail "unknown case $1" ;;
esac
