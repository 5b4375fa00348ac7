#!/usr/bin/env bash
# korvane.scr's resources as the system's screen-saver settings read them: the
# description string 1 and the icon; and the copyright its properties show.
# Argument: the case.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

start_display 640x480
case "$1" in
  strings-and-icon)
    copyright=$(grep -m 1 '^Copyright ' "$(dirname "$0")/../../../LICENSE")
    wine "$WINE_PROBE" resources "$(windows_path "$KORVANE_SCR")" "$copyright" || fail "the resources"
    ;;
  *) fail "unknown case $1" ;;
esac
