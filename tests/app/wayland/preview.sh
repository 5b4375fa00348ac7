#!/usr/bin/env bash
# The preview (/p), which draws into an X window it is given, on a Wayland
# session. One case per run: preview.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1

start_compositor 1920x1080

case "$case_name" in
  no-x-server)
    # No XWayland: one line that says why, a failure's status, nothing else.
    start_program /p 4194311
    wait_for_exit "$PROGRAM"
    [ "$STATUS" != 0 ] || fail "exit status 0"
    [ ! -s "$WORK/stdout" ] || fail "it wrote on stdout: $(cat "$WORK/stdout")"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "not one line on stderr: $(cat "$WORK/stderr")"
    grep -q "X window.*Wayland session has no X server (XWayland)" "$WORK/stderr" ||
      fail "it does not say why: $(cat "$WORK/stderr")"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
