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

# start_display WIDTHxHEIGHT: an Xvfb of that size on a free display number.
start_display() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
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

# without_fonts: a fontconfig configuration that knows no font at all, for what runs after it.
without_fonts() {
  printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig></fontconfig>\n' >"$WORK/fonts.conf"
  export FONTCONFIG_FILE="$WORK/fonts.conf"
  if command -v fc-list >/dev/null; then
    [ "$(fc-list | wc -l)" = 0 ] || fail "the empty configuration still lists fonts"
  fi
}

# wait_for_lit X Y W H COUNT SECONDS: until more than COUNT pixels of the area are lit.
wait_for_lit() {
  local i
  for i in $(seq "$(($6 * 20))"); do
    [ "$("$XPROBE" lit "$1" "$2" "$3" "$4")" -gt "$5" ] && return
    sleep 0.05
  done
  fail "only $("$XPROBE" lit "$1" "$2" "$3" "$4") pixels lit after $6 s"
}

# stored_speed: the Speed line of the registry file, or "none".
stored_speed() {
  grep -o '"Speed"=[^[:space:]]*' "$KORVANE_REGISTRY" 2>/dev/null || echo none
}
