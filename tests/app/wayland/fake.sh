#!/usr/bin/env bash
# The full-screen saver on the tests' own compositor (fakewl), which sends
# what no real one does: outputs and scales past any screen, a layer of no
# rows, a keymap with nothing to end it. One case per run: fake.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
: "${FAKEWL:?FAKEWL names the compositor of the tests}"
case_name=$1

unset DISPLAY
export XDG_RUNTIME_DIR=$WORK/run WAYLAND_DISPLAY=korvane-fake
mkdir -m 700 "$XDG_RUNTIME_DIR"

# start_fake OPTIONS...: the compositor, driven through $WORK/fake.in.
start_fake() {
  mkfifo "$WORK/fake.in"
  "$FAKEWL" --socket "$WAYLAND_DISPLAY" "$@" <"$WORK/fake.in" >"$WORK/fake.out" 2>"$WORK/fake.log" &
  FAKE_PID=$!
  exec {FAKE}>"$WORK/fake.in"
  wait_until "the compositor did not start" fake_said ready
}

fake_said() {
  kill -0 "$FAKE_PID" 2>/dev/null || fail "the compositor ended: $(tail -n 3 "$WORK/fake.log")"
  grep -q -x "$1" "$WORK/fake.out"
}

# commits SIZE: how many buffers of that size the program has committed.
commits() { grep -c -x "commit $1" "$WORK/fake.out" || true; }
committed() { [ "$(commits "$1")" -ge "$2" ]; }

# start_saver: /s past its first frame, its surface with the keyboard.
start_saver() {
  : >"$WORK/stderr"
  # A runaway allocation fails here instead of taking the machine.
  local limit=()
  sanitized || limit=(prlimit --as=8589934592)
  fresh "$WORK/stdout" "$WORK/stderr"
  KORVANE_REPORT_FIRST_FRAME=1 "${limit[@]}" "$KORVANE" /s >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
  wait_for_frames
  wait_until "the surface got no keyboard focus" fake_said focus
}

# key CODE: a press and release of the kernel's key code.
key() {
  local before
  before=$(grep -c -x "done" "$WORK/fake.out" || true)
  echo "key $1" >&"$FAKE"
  wait_until "the compositor did not send key $1" fake_done "$((before + 1))"
}
fake_done() { [ "$(grep -c -x "done" "$WORK/fake.out" || true)" -ge "$1" ]; }

KEY_A=30

# rss_mb: the program's resident memory, in MiB.
rss_mb() { echo $(($(awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM/status") / 1024)); }

# said_only LINE-PATTERN: stderr is that one line, besides the first frame's report.
said_only() {
  local said
  said=$(grep -v 'first frame shown' "$WORK/stderr" || true)
  [ "$(printf '%s\n' "$said" | grep -c .)" = 1 ] || fail "not one line: $said"
  # shellcheck disable=SC2053  # the line is a pattern
  [[ $said == $1 ]] || fail "said: $said"
}

# ends_on_key: the letter ends it, with the fade, and status 0.
ends_on_key() {
  key $KEY_A
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 0 ] || fail "exit status $STATUS after a key"
}

# refused_and_black MODE SCALE CONFIGURE: an output past what the saver
# draws: one line, only the black pixel stretched over it, memory bounded,
# and the keys still end it.
refused_and_black() {
  start_fake --mode "$1" --scale "$2" --configure "$3"
  start_saver
  wait_until "no black pixel stretched over the output" committed 3x3 1
  said_only "korvane: the compositor asks for * more than the saver draws on an output*: it stays black"
  [ "$(grep -c '^commit' "$WORK/fake.out")" = 1 ] || fail "more than the black pixel: $(grep '^commit' "$WORK/fake.out" | sort | uniq -c)"
  local rss
  rss=$(rss_mb)
  echo "resident: $rss MiB"
  [ "$rss" -lt 300 ] || fail "$rss MiB resident"
  ends_on_key
}

case "$case_name" in
  huge-mode) refused_and_black 65535x65535 1 65535x65535 ;;
  scale-1000) refused_and_black 1920x1080 1000 1920x1080 ;;
  scale-max) refused_and_black 1920x1080 2147483647 1920x1080 ;;
  huge-layer) refused_and_black 1920x1080 1 4294967295x4294967295 ;;
  huge-mode-unstretched)
    # Without stretching, black too would take a buffer of the output's
    # size: one line, and the end with 1.
    start_fake --mode 65535x65535 --configure 65535x65535 --no-viewporter
    start_program /s
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 1 ] || fail "exit status $STATUS"
    said_only "korvane: the compositor asks for 65535 x 65535 at a scale of 1, more than the saver draws on an output*: the saver cannot cover it"
    ;;
  zero-rows)
    # A layer with room for no row of the page (1 x 1000: the page would be
    # 1 x 0): black, no complaint, and the keys end it.
    start_fake --configure 1x1000
    start_saver
    wait_until "no black pixel stretched over the output" committed 3x3 1
    [ -z "$(program_stderr)" ] || fail "it said: $(program_stderr)"
    ends_on_key
    ;;
  keymap-exact)
    # The keymap's size covers its text and no NUL; what follows in the file
    # is no part of it. Keys still mean what the keymap says.
    start_fake --keymap-exact
    start_saver
    wait_until "no page shown" committed 1280x960 2
    ends_on_key
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
