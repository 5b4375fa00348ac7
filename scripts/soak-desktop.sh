#!/usr/bin/env bash
# An hour of real use under Xvfb at 1920 x 1080, after a build in build/:
#   scripts/soak-desktop.sh run    the saver full screen, with a speed key every few
#                                  seconds, the focus taken away and given back every
#                                  minute and short mouse nudges that must not end it;
#                                  at the end a key must end it with status 0
#   scripts/soak-desktop.sh hack   the hack under Debian's xscreensaver, which
#                                  activates and deactivates it every 30 seconds
# Every minute a line: resident memory, CPU share since the last line, open file
# descriptors, bells rung, zombies. SOAK_SECONDS (default 3600) sets the length.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:?run or hack}
seconds=${SOAK_SECONDS:-3600}
korvane=$PWD/build/app/korvane
xprobe=$PWD/build/tests/app/linux/xprobe
[ -x "$korvane" ] && [ -x "$xprobe" ] || { echo "build first: scripts/build.sh build" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export KORVANE_REGISTRY="$work/registry.reg"

"$xprobe" bells >"$work/bells" &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/bells" 2>/dev/null && break; sleep 0.05; done

ticks=$(getconf CLK_TCK)
# sample PID: "rss_kb cpu_ticks fds" of the process, or nothing once it is gone.
sample() {
  [ -r "/proc/$1/stat" ] || return 0
  local rss cpu fds
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$1/status")
  cpu=$(awk '{print $14 + $15}' "/proc/$1/stat")
  fds=$(find "/proc/$1/fd" -mindepth 1 2>/dev/null | wc -l)
  echo "$rss $cpu $fds"
}
# Zombies among the children of the processes under test.
zombies() { ps -o stat= --ppid "$zombie_parents" 2>/dev/null | grep -c '^Z' || true; }
bells() { grep -c -v ready "$work/bells" || true; }

report_header() { printf '%6s %10s %8s %5s %6s %8s %s\n' minute rss_MB cpu_% fds bells zombies "$1"; }
report() { # minute pid previous_cpu
  local now
  now=$(sample "$2")
  [ -n "$now" ] || { echo "$1: process $2 gone"; return; }
  set -- "$1" "$2" "$3" $now
  printf '%6s %10.1f %8.2f %5s %6s %8s\n' "$1" "$(echo "$4 / 1024" | bc -l)" \
    "$(echo "($5 - $3) * 100 / $ticks / 60" | bc -l)" "$6" "$(bells)" "$(zombies)"
  last_cpu=$5
}

case "$mode" in
  run)
    "$korvane" /s >"$work/stdout" 2>"$work/stderr" &
    saver=$!
    pids+=("$saver")
    zombie_parents=$saver
    window=""
    for _ in $(seq 200); do
      window=$(xdotool search --onlyvisible --name '^KORVANE$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
      sleep 0.05
    done
    [ -n "$window" ] || fail "no saver window"
    # Past the set-up's fades before the first sample.
    sleep 3
    last_cpu=$(sample "$saver" | awk '{print $2}')
    report_header "run mode, pid $saver"
    start=$(date +%s)
    next_minute=$((start + 60))
    minute=0
    keys=(equal minus)
    k=0
    while [ $(($(date +%s) - start)) -lt "$seconds" ]; do
      kill -0 "$saver" 2>/dev/null || fail "the saver ended at minute $minute: $(cat "$work/stderr")"
      # A speed key every few seconds.
      xdotool key --window "$window" "${keys[$((k % 2))]}"
      k=$((k + 1))
      # A short nudge: three moves, within the six a second that are allowed.
      "$xprobe" moves 3 30 >/dev/null
      sleep 4
      if [ "$(date +%s)" -ge "$next_minute" ]; then
        minute=$((minute + 1))
        next_minute=$((next_minute + 60))
        report "$minute" "$saver" "$last_cpu"
        # The focus goes to another window for a moment, then comes back.
        xmessage -geometry 200x100+10+10 "away" 2>/dev/null &
        other=$!
        for _ in $(seq 100); do
          id=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n 1) && [ -n "$id" ] && break
          sleep 0.05
        done
        [ -n "${id:-}" ] && xdotool windowfocus "$id" 2>/dev/null || true
        sleep 2
        kill "$other" 2>/dev/null || true
        wait "$other" 2>/dev/null || true
        xdotool windowactivate "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
      fi
    done
    xdotool key --window "$window" x
    for _ in $(seq 400); do kill -0 "$saver" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$saver" 2>/dev/null && fail "a key did not end the saver"
    status=0
    wait "$saver" || status=$?
    echo "the final key ended the saver with status $status; stderr: $(wc -l <"$work/stderr") lines"
    [ "$status" = 0 ] || fail "exit status $status"
    ;;
  hack)
    # The daemon starts no hacks as root; a copy the other user can reach.
    cp "$korvane" "$work/korvane"
    chmod 755 "$work/korvane"
    scripts/xscreensaver-one-hack.sh "$work/korvane" --root >"$work/.xscreensaver"
    chmod 644 "$work/.xscreensaver"
    as_user=()
    [ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    "${as_user[@]}" env HOME="$work" xscreensaver -no-splash >"$work/daemon.log" 2>&1 &
    daemon=$!
    pids+=("$daemon")
    zombie_parents=$daemon
    sleep 2
    report_header "hack under xscreensaver (daemon pid $daemon); each line: the hack running at that minute"
    start=$(date +%s)
    minute=0
    hacks=0
    while [ $(($(date +%s) - start)) -lt "$seconds" ]; do
      "${as_user[@]}" env HOME="$work" xscreensaver-command -activate >/dev/null 2>&1 || true
      hack=""
      for _ in $(seq 200); do
        hack=$(pgrep -f "^$work/korvane --root" | head -n 1) && [ -n "$hack" ] && break
        sleep 0.05
      done
      [ -n "$hack" ] || fail "the daemon started no hack: $(tail -3 "$work/daemon.log")"
      hacks=$((hacks + 1))
      last_cpu=$(sample "$hack" | awk '{print $2}')
      sleep 30
      if [ $((hacks % 2)) = 0 ]; then
        minute=$((minute + 1))
        # CPU share over the last 30 s, as a share of one core.
        now=$(sample "$hack")
        [ -n "$now" ] || fail "the hack ended by itself at minute $minute"
        set -- $now
        printf '%6s %10.1f %8.2f %5s %6s %8s\n' "$minute" "$(echo "$1 / 1024" | bc -l)" \
          "$(echo "($2 - $last_cpu) * 100 / $ticks / 30" | bc -l)" "$3" "$(bells)" "$(zombies)"
      fi
      "${as_user[@]}" env HOME="$work" xscreensaver-command -deactivate >/dev/null 2>&1 || true
      for _ in $(seq 200); do kill -0 "$hack" 2>/dev/null || break; sleep 0.05; done
      kill -0 "$hack" 2>/dev/null && fail "the hack outlived its deactivation"
      sleep 1
    done
    echo "$hacks activations; zombies at the end: $(zombies)"
    [ "$(zombies)" = 0 ] || fail "zombies left"
    "${as_user[@]}" env HOME="$work" xscreensaver-command -exit >/dev/null 2>&1 || true
    ;;
  *) fail "mode: run or hack" ;;
esac
[ "$(bells)" = 0 ] || fail "$(bells) bells rang"
echo "ok: $mode for $seconds s"
