# Shared by the scripts under Wine: the Linux tests' Xvfb and waiting helpers,
# one booted Wine prefix for all tests (WINEPREFIX, made by prefix.sh setup),
# and a fresh Wine server for each test, on the test's own display.
# Needs KORVANE_SCR (the saver) in the environment.
source "$(dirname "${BASH_SOURCE[0]}")/../linux/common.sh"
: "${WINEPREFIX:?WINEPREFIX must name the prefix that prefix.sh set up}"
export WINEDEBUG=-all

wine_cleanup() {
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

# start_saver ARGS...: korvane.scr in the background; PROGRAM is its pid.
start_saver() {
  wine "$KORVANE_SCR" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
  STARTED+=("$PROGRAM")
}

# wait_for_scene: until the screen shows far more colours than the fade-in's black.
wait_for_scene() {
  local i colours
  for i in $(seq 60); do
    import -window root "$WORK/screen.png"
    colours=$(convert "$WORK/screen.png" -format %k info:)
    [ "$colours" -gt 50 ] && return
    sleep 0.5
  done
  fail "no scene on the screen (only $colours colours)"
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
