# shellcheck shell=bash disable=SC2034  # the variables set here are read by the scripts that source this file
# Shared by the scripts of korvane --idle on every desktop: a private session
# bus, the watcher and the saver it starts as a child, and peers of the
# watcher's on the bus (idle-peer.py). Source it first, then call
# in_private_bus, then source the desktop's common.sh.

IDLE_PEER=$(dirname "${BASH_SOURCE[0]}")/idle-peer.py

# in_private_bus SCRIPT ARGS...: runs the script again on a session bus of its
# own, which goes with it, unless it already runs on one.
in_private_bus() {
  [ -z "${KORVANE_TEST_BUS:-}" ] || return 0
  command -v dbus-run-session >/dev/null || {
    echo "SKIP: dbus-run-session is missing"
    exit 77
  }
  KORVANE_TEST_BUS=1 exec dbus-run-session -- bash "$@"
}

# start_watcher [SECONDS]: korvane --idle SECONDS as WATCHER, once it has said
# which idle source it chose (its first line, in SOURCE_LINE).
start_watcher() {
  start_program --idle "$@"
  WATCHER=$PROGRAM
  SAVER=""
  wait_until "the watcher said nothing" watcher_said "korvane --idle: "
  SOURCE_LINE=$(head -n 1 "$WORK/stderr")
}

# watcher_said TEXT: a line of the watcher's has the text, while it runs.
watcher_said() {
  expect_running "$WATCHER" "the watcher, before it said '$1'"
  grep -q -F -- "$1" "$WORK/stderr"
}

# saver_of_watcher: SEEN is the pid of the saver the watcher runs ("korvane
# /s", its child), empty for none.
saver_of_watcher() {
  # (ps fails when the watcher has no child.)
  SEEN=$({ ps -o pid=,args= --ppid "$WATCHER" || true; } | awk '$2 ~ /korvane$/ && $3 == "/s" && NF == 3 { print $1 }')
}

no_saver() {
  saver_of_watcher
  [ -z "$SEEN" ] || fail "a saver runs ($SEEN): $1"
}

# wait_for_saver: until the watcher runs a saver other than the last one; SAVER is its pid.
wait_for_saver() {
  wait_until "the watcher started no saver" new_saver
  SAVER=$SEEN
  # Never two at once.
  [ "$(ps -o pid= --ppid "$WATCHER" | wc -l)" = 1 ] || fail "the watcher runs more than the saver: $(ps -f --ppid "$WATCHER")"
}

new_saver() {
  expect_running "$WATCHER" "the watcher, waiting for the saver"
  saver_of_watcher
  [ -n "$SEEN" ] && [ "$SEEN" != "$SAVER" ]
}

# wait_for_saver_end: the saver has ended and the watcher still runs.
wait_for_saver_end() {
  wait_until "the saver did not end" saver_gone
  expect_running "$WATCHER" "once the saver ended"
}

saver_gone() {
  saver_of_watcher
  [ "$SEEN" != "$SAVER" ]
}

# start_peer MODE ARGS...: idle-peer.py on the bus as PEER, commands through
# its stdin, once it has said its first line.
start_peer() {
  rm -f "$WORK/peer.in"
  mkfifo "$WORK/peer.in"
  fresh "$WORK/peer.out"
  # Debian's Python, which has its D-Bus module.
  /usr/bin/python3 "$IDLE_PEER" "$@" <"$WORK/peer.in" >"$WORK/peer.out" 2>"$WORK/peer.err" &
  PEER=$!
  exec {PEER_IN}>"$WORK/peer.in"
  wait_until "the peer did not start" peer_said "^(cookie [0-9]+|owned|ready)\$"
}

peer_said() {
  kill -0 "$PEER" 2>/dev/null || fail "the peer ended: $(cat "$WORK/peer.err")"
  grep -q -E -- "$1" "$WORK/peer.out"
}

# peer COMMAND REPLY: a command for the peer, and its reply.
peer() {
  echo "$1" >&"$PEER_IN"
  wait_until "the peer did not take '$1'" peer_said "^$2\$"
}

# end_peer: the peer and with it its connection go.
end_peer() {
  kill "$PEER"
  wait_for_exit "$PEER"
  exec {PEER_IN}>&-
}

# idle_under_holder: a saver that started before the holder held (a busy
# machine) is ended, and input begins an idle period in which the holder
# holds. The script gives end_saver and touch_input.
idle_under_holder() {
  saver_of_watcher
  if [ -n "$SEEN" ]; then
    SAVER=$SEEN
    end_saver
    wait_for_saver_end
  fi
  touch_input
}

# held_off_by TEXT: the watcher has said, once idle, that TEXT holds the saver off.
held_off_by() { watcher_said "idle, and held off by $1"; }
