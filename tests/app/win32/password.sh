#!/usr/bin/env bash
# The password check with the stand-in PASSWORD.CPL: its answer keeps the saver
# running or lets it fade out and end; without "ScreenSaveUsePassword" the
# library is never loaded. Argument: the case.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

forget_password_files() { rm -f "$PASSWORD_ANSWER" "$PASSWORD_LOG"; }
forget_password_files
trap 'forget_password_files; wine_cleanup' EXIT

start_display 1024x768
case "$1" in
  wrong) echo wrong >"$PASSWORD_ANSWER"; use_password yes ;;
  right) echo right >"$PASSWORD_ANSWER"; use_password yes ;;
  # The library would load and say so, if it were asked.
  unset) echo right >"$PASSWORD_ANSWER"; use_password no ;;
  *) fail "unknown case $1" ;;
esac
start_saver /s
wait_for_window KORVANE >/dev/null
wait_for_scene

case "$1" in
  wrong)
    wine "$WINE_PROBE" kept "$(windows_path "$PASSWORD_LOG")" || fail "a wrong password"
    expect_running "$PROGRAM" "after a wrong password"
    # The check runs again at the next input, and a right answer ends the saver.
    echo right >"$PASSWORD_ANSWER"
    xdotool key x
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after the right password"
    [ "$(grep -c '^verify' "$PASSWORD_LOG")" -eq 2 ] || fail "checks: $(cat "$PASSWORD_LOG")"
    ;;
  right)
    wine "$WINE_PROBE" fade || fail "the fade after the right password"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS after the right password"
    grep -q '^verify' "$PASSWORD_LOG" || fail "the password was never checked"
    ;;
  unset)
    wine "$WINE_PROBE" fade || fail "the fade without a password"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" -eq 0 ] || fail "exit code $STATUS"
    [ ! -e "$PASSWORD_LOG" ] || fail "PASSWORD.CPL was loaded: $(cat "$PASSWORD_LOG")"
    ;;
esac
