# shellcheck shell=bash disable=SC2034  # the variables set here are read by the scripts that source this file
# Shared by the scripts under Wine: the Linux tests' Xvfb and waiting helpers,
# one booted Wine prefix for all tests (WINEPREFIX, made by prefix.sh setup),
# and a fresh Wine server for each test, on the test's own display.
# Needs KORVANE_SCR (the saver) in the environment.
# shellcheck source=../linux/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../linux/common.sh"
: "${WINEPREFIX:?WINEPREFIX must name the prefix that prefix.sh set up}"
export WINEDEBUG=-all

wine_cleanup() {
  # The prefix is shared: the next test has the desktop's own scale again.
  if [ -n "${SCALED:-}" ]; then
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  fi
  if [ -n "${OWN_DESKTOP:-}" ]; then
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
  fi
  cleanup
  # Nothing of this test's may live on into the next one, which has another display.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
trap wine_cleanup EXIT

# The path as the programs under Wine see it.
windows_path() {
  local path
  path=$(realpath "$1")
  echo "Z:${path//\//\\}"
}

# scale_desktop DPI: the desktop's dots per inch for the programs started after it.
scale_desktop() {
  SCALED=1
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}

# own_desktop WIDTHxHEIGHT: the programs started after it run in a desktop of
# Wine's own of that size, whose display modes can change up to it (those of
# Xvfb cannot).
own_desktop() {
  OWN_DESKTOP=1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  # The desktop that these calls started is the display's own: until it has
  # gone with its server, no program would start in the new one.
  wineserver -w
}

# start_saver ARGS...: korvane.scr in the background; PROGRAM is its pid.
start_saver() {
  fresh "$WORK/stdout" "$WORK/stderr"
  wine "$KORVANE_SCR" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
}

# wait_for_scene: until the screen shows far more colours than the fade-in's black.
wait_for_scene() {
  wait_until "no scene on the screen" scene_shown
}

scene_shown() {
  import -window root "$WORK/screen.png"
  SEEN="$(convert "$WORK/screen.png" -format %k info:) colours"
  [ "${SEEN% colours}" -gt 50 ]
}

# wait_for_focus CLASS: until a window of that class is in the foreground with the
# keyboard's focus, so that keys reach it. (The display's own focus stays on the
# window under the pointer, which passes keys on to the system's focus.)
wait_for_focus() {
  wine "$WINE_PROBE" ready "$1" >"$WORK/ready" || fail "no window of class $1 in the foreground: $(cat "$WORK/ready")"
}

# The stand-in PASSWORD.CPL's answer file and record, in the system folder.
PASSWORD_ANSWER="$WINEPREFIX/drive_c/windows/system32/korvane-password-answer.txt"
PASSWORD_LOG="$WINEPREFIX/drive_c/windows/system32/korvane-password.log"

# The password check as the saver reads it: "ScreenSaveUsePassword" 1, or none.
use_password() {
  if [ "$1" = yes ]; then
    wine reg add 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
  else
    wine reg delete 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
  fi
}

# The stored speed as the registry itself tells it: 0x5, or none.
stored_speed() {
  wine reg query 'HKCU\Software\Velthorn' /v Speed 2>/dev/null | tr -d '\r' | grep -o '0x[0-9a-f]*' || echo none
}

store_speed() {
  wine reg add 'HKCU\Software\Velthorn' /v Speed /t REG_DWORD /d "$1" /f >/dev/null
}

forget_speed() {
  wine reg delete 'HKCU\Software\Velthorn' /f >/dev/null 2>&1 || true
}
