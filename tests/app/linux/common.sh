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

# start_display WIDTHxHEIGHT [XVFB-ARGS...]: an Xvfb of that size on a free display number.
start_display() {
  local size=$1
  shift
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$WORK/display" 2>"$WORK/xvfb.log" &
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

# stored_speed: the Speed line of the registry file, or "none".
stored_speed() {
  grep -o '"Speed"=[^[:space:]]*' "$KORVANE_REGISTRY" 2>/dev/null || echo none
}
