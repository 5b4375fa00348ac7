# Shared by the integration scripts: a private Xvfb, waiting, and checks.
# Needs KORVANE (the program) and XPROBE (our probe) in the environment.
set -euo pipefail

WORK=$(mktemp -d)
export KORVANE_REGISTRY="$WORK/registry.reg"
STARTED=()

cleanup() {
  local pid
  for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_display WIDTHxHEIGHT [XVFB-OPTIONS...]: an Xvfb of that size on a free display number.
start_display() {
  Xvfb -displayfd 3 -screen 0 "$1x24" "${@:2}" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  STARTED+=($!)
  local i
  for i in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(cat "$WORK/display")"
}

# start_program ARGS...: runs the program in the background; PROGRAM is its pid.
start_program() {
  "$KORVANE" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
  STARTED+=("$PROGRAM")
}

# wait_for_window NAME: prints the id of the first window of that exact name.
wait_for_window() {
  local i id
  for i in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.05
  done
  fail "no window named '$1'"
}

# wait_for_exit PID SECONDS: sets STATUS to the exit status; fails if it still runs then.
wait_for_exit() {
  local pid=$1 i
  for i in $(seq "$(($2 * 20))"); do
    if ! kill -0 "$pid" 2>/dev/null; then
      STATUS=0
      wait "$pid" || STATUS=$?
      return
    fi
    sleep 0.05
  done
  fail "still running after $2 s"
}

# wait_until DESCRIPTION COMMAND...: until the command succeeds; fails after 10 s.
wait_until() {
  local what=$1 i
  shift
  for i in $(seq 200); do
    "$@" && return
    sleep 0.05
  done
  fail "$what"
}

# lit_at_least X Y W H N, lit_none X Y W H: the screen area's lit pixels.
lit_at_least() { [ "$("$XPROBE" lit "$1" "$2" "$3" "$4")" -ge "$5" ]; }
lit_none() { [ "$("$XPROBE" lit "$1" "$2" "$3" "$4")" = 0 ]; }

# page_shows WINDOW Y: that row of the window holds a picture, not a few flat colours.
page_shows() { [ "$("$XPROBE" row "$1" "$2" | wc -w)" -gt 8 ]; }

# expect_page_with_bars X Y W H: the page lit in that area, centred on the
# screen, and the bars around it black.
expect_page_with_bars() {
  local x=$1 y=$2 w=$3 h=$4
  wait_until "the page does not show" lit_at_least "$x" "$y" "$w" "$h" 20000
  lit_none 0 0 "$x" "$((y + h))" || fail "the left bar is not black"
  lit_none "$((x + w))" 0 "$x" "$((y + h))" || fail "the right bar is not black"
  [ "$y" = 0 ] || lit_none "$x" 0 "$w" "$y" || fail "the bar above is not black"
  [ "$y" = 0 ] || lit_none "$x" "$((y + h))" "$w" "$y" || fail "the bar below is not black"
}

# wait_for_frames: until the program, started with KORVANE_REPORT_FIRST_FRAME set,
# shows the first frame after its set-up (slow under the sanitizers).
wait_for_frames() {
  local i
  for i in $(seq 400); do
    grep -q "first frame shown" "$WORK/stderr" && return
    kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended before its first frame"
    sleep 0.05
  done
  fail "no frame within 20 s"
}

# wait_for_stillness WINDOW: until the window's picture stays the same for 0.5 s.
wait_for_stillness() {
  local i before now same=0
  before=$("$XPROBE" hash "$1")
  for i in $(seq 200); do
    sleep 0.1
    now=$("$XPROBE" hash "$1")
    if [ "$now" = "$before" ]; then
      same=$((same + 1))
      [ "$same" -ge 5 ] && return
    else
      same=0
    fi
    before=$now
  done
  fail "the picture does not stand still"
}

# keeps_moving WINDOW MS WHAT: the program keeps running and its picture keeps
# changing between every two looks for that long (an exit would freeze it for its fade).
keeps_moving() {
  local i before now
  before=$("$XPROBE" hash "$1")
  for i in $(seq $(($2 / 200))); do
    sleep 0.2
    expect_running "$PROGRAM" "$3"
    now=$("$XPROBE" hash "$1")
    [ "$now" != "$before" ] || fail "$3: the picture stood still"
    before=$now
  done
}

expect_running() {
  kill -0 "$1" 2>/dev/null || fail "$2: the program ended"
}

# screenshot NAME: the whole screen into $KORVANE_SHOTS when set, for people to look at.
screenshot() {
  if [ -n "${KORVANE_SHOTS:-}" ]; then
    mkdir -p "$KORVANE_SHOTS"
    import -window root "$KORVANE_SHOTS/$1.png"
  fi
}

# start_host W H: a window of our probe's; HOST is its id, HOST_PID its process.
start_host() {
  "$XPROBE" host "$1" "$2" >"$WORK/host" &
  HOST_PID=$!
  STARTED+=("$HOST_PID")
  local i
  for i in $(seq 100); do
    [ -s "$WORK/host" ] && break
    sleep 0.05
  done
  HOST=$(cat "$WORK/host")
  [ -n "$HOST" ] || fail "the host window did not come up"
}

# store_speed N: the registry file holds speed N.
store_speed() {
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:%08x\r\n' "$1" \
    >"$KORVANE_REGISTRY"
}

# without_fonts: a fontconfig configuration that knows no font at all, for what runs after it.
without_fonts() {
  printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig></fontconfig>\n' >"$WORK/fonts.conf"
  export FONTCONFIG_FILE="$WORK/fonts.conf"
  if command -v fc-list >/dev/null; then
    [ "$(fc-list | wc -l)" = 0 ] || fail "the empty configuration still lists fonts"
  fi
}

# wait_for_lit X Y W H COUNT [SECONDS]: until more than COUNT pixels of the area
# are lit, for at most SECONDS (10 by default).
wait_for_lit() {
  local i seconds=${6:-10}
  for i in $(seq "$((seconds * 20))"); do
    [ "$("$XPROBE" lit "$1" "$2" "$3" "$4")" -gt "$5" ] && return
    sleep 0.05
  done
  fail "only $("$XPROBE" lit "$1" "$2" "$3" "$4") lit pixels in $3 x $4 at $1,$2 after $seconds s"
}

# stored_speed: the Speed line of the registry file, or "none".
stored_speed() {
  grep -o '"Speed"=[^[:space:]]*' "$KORVANE_REGISTRY" 2>/dev/null || echo none
}
