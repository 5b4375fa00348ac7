# shellcheck shell=bash disable=SC2034  # the variables set here are read by the scripts that source this file
# Shared by the integration scripts: a private Xvfb, waiting, and checks.
# Needs KORVANE (the program) and XPROBE (our probe) in the environment.
set -euo pipefail

WORK=$(mktemp -d)
export KORVANE_REGISTRY="$WORK/registry.reg"

cleanup() {
  local status=$? running
  # What the program said, and whether the display was still there, for a
  # failure that does not repeat.
  if [ "$status" != 0 ] && [ "$status" != 77 ]; then
    if [ -s "$WORK/stderr" ]; then
      echo "the program's stderr:" >&2
      tail -n 20 "$WORK/stderr" >&2
    fi
    if [ -s "$WORK/daemon.log" ]; then
      echo "the daemon's log:" >&2
      tail -n 20 "$WORK/daemon.log" >&2
    fi
    if [ -n "${XVFB_PID:-}" ] && ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb ($DISPLAY) had ended: $(tail -n 5 "$WORK/xvfb.log")" >&2
    fi
  fi
  # Only what still runs: the number of a process that has ended may be another's by now.
  running=$(jobs -pr)
  # shellcheck disable=SC2086  # one word per process
  [ -z "$running" ] || kill $running 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# take_case NAME: case_name is NAME; accelerated-CASE is CASE through the
# accelerated renderer, which here is OpenGL drawn by the processor (llvmpipe),
# its shader cache in the test's folder.
take_case() {
  case_name=$1
  if [[ $case_name == accelerated-* ]]; then
    case_name=${case_name#accelerated-}
    export KORVANE_RENDERER=accelerated XDG_CACHE_HOME="$WORK/cache"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# How long any wait may take before it counts as a failure: generous, since the
# sanitizers and a machine busy with other work slow the programs down many times.
DEADLINE=${KORVANE_TEST_DEADLINE:-30}

# wait_until WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds; fails
# at the deadline with WHAT as the reason, and what the command last put in SEEN.
wait_until() {
  local what=$1
  shift
  SEEN=""
  clock
  local end=$((NOW + DEADLINE * 1000))
  until "$@"; do
    clock
    [ "$NOW" -lt "$end" ] || fail "$what: not within $DEADLINE s${SEEN:+ ($SEEN)}"
    sleep 0.05
  done
}

# clock: NOW is the time in milliseconds. (No subshell: the waits look often, and
# every process started takes a process number, which come round again soon.)
clock() {
  NOW=${EPOCHREALTIME/[.,]/}
  NOW=$((NOW / 1000))
}

# start_display WIDTHxHEIGHT [XVFB-OPTIONS...]: an Xvfb of that size on a free display number.
# It never resets: by default Xvfb resets when its last client leaves and drops
# any connection still being set up, so a probe leaving as the program connects
# would end the program with "no display" (a desktop always has clients).
start_display() {
  # A display started before has left its number there.
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" "${@:2}" -noreset -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  wait_until "Xvfb did not start" display_up
  DISPLAY=":$(cat "$WORK/display")"
  export DISPLAY
}

display_up() {
  [ -s "$WORK/display" ] && return
  kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  return 1
}

# start_window_manager KIND COMMAND...: runs a window manager and waits until the probe sees it
# manage the screen (KIND as "xprobe wm" says: ewmh, other).
start_window_manager() {
  "${@:2}" >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  wait_until "the window manager $2 did not start" window_manager_is "$1"
}

window_manager_is() {
  kill -0 "$WM_PID" 2>/dev/null || fail "the window manager ended: $(tail -n 5 "$WORK/wm.log")"
  SEEN=$("$XPROBE" wm)
  [ "$SEEN" = "$1" ]
}

# fresh FILE...: empties the files a program started next in the background
# writes. Its own redirection empties them only once it runs, which on a busy
# machine may be after the first look: that would read what the last one wrote.
fresh() {
  local file
  for file; do : >"$file"; done
}

# start_program ARGS...: runs the program in the background; PROGRAM is its pid.
start_program() {
  fresh "$WORK/stdout" "$WORK/stderr"
  "$KORVANE" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
}

# start_hack ARGS...: the program as a hack, past its first frame.
start_hack() {
  KORVANE_REPORT_FIRST_FRAME=1 start_program "$@"
  wait_for_frames
}

# wait_for_window NAME: prints the id of the first window of that exact name.
wait_for_window() {
  wait_until "no window named '$1'" find_window "$1"
  echo "$FOUND"
}

find_window() {
  FOUND=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || return 1
  FOUND=${FOUND%%$'\n'*}
  [ -n "$FOUND" ]
}

# wait_for_exit PID: sets STATUS to the exit status; fails if it still runs at the deadline.
wait_for_exit() {
  wait_until "the program still runs" ended "$1"
  STATUS=0
  wait "$1" || STATUS=$?
}

ended() { ! kill -0 "$1" 2>/dev/null; }

window_gone() { ! "$XPROBE" size "$1" >/dev/null 2>&1; }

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

# expect_sharp_page X Y W H: expect_page_with_bars, and where the page's scale
# is whole every page pixel a square of one colour.
expect_sharp_page() {
  expect_page_with_bars "$@"
  [ $(($3 % 640)) != 0 ] || [ "$("$XPROBE" uneven "$@" $(($3 / 640)))" = 0 ] || fail "page pixels of uneven size"
}

# probe_says OUTPUT XPROBE-ARGS...: our probe prints OUTPUT for those arguments.
probe_says() {
  SEEN=$("$XPROBE" "${@:2}" 2>&1)
  [ "$SEEN" = "$1" ]
}

# windows_placed PLACES: the saver's windows are at those places ("X Y W H"
# each, ';' between, in order of X, then Y) and none else.
windows_placed() {
  SEEN=$(for window in $(xdotool search --name '^KORVANE$'); do "$XPROBE" place "$window" 2>/dev/null; done |
    sort -n -k1 -k2 | paste -sd';')
  [ "$SEEN" = "$1" ]
}

# keys_taken: the keys the probe's window (xprobe keys) got, on one line.
keys_taken() { grep -v -x -e focused -e '[0-9]*' "$WORK/keys" | paste -sd ' ' || true; }

# first_key_after_saver PROBE WHAT: the saver gone, a key reaches the probe's
# window (xprobe keys), and it is the first that window got.
first_key_after_saver() {
  xdotool windowfocus --sync "$1"
  xdotool key x
  wait_until "the probe's window gets no key" grep -q -x x "$WORK/keys"
  [ "$(keys_taken)" = x ] || fail "$2 got keys: $(keys_taken)"
}

# focused WINDOW: the window holds the keyboard's focus.
focused() {
  SEEN="focus on $(xdotool getwindowfocus)"
  [ "$SEEN" = "focus on $1" ]
}

expect_running() {
  kill -0 "$1" 2>/dev/null || fail "$2: the program ended"
}

# wait_for_frames: until the program, started with KORVANE_REPORT_FIRST_FRAME set,
# shows the first frame after its set-up (slow under the sanitizers).
wait_for_frames() {
  wait_until "no frame" first_frame_shown
  renderer_as_asked "$PROGRAM"
}

# renderer_as_asked PID: the program draws through the renderer KORVANE_RENDERER names.
renderer_as_asked() { expect_renderer "$1" "${KORVANE_RENDERER:-software}"; }

# expect_renderer PID RENDERER: an OpenGL driver in the process for accelerated
# (OpenGL starts in the background: in time), no OpenGL library at all for
# software. (Without a GPU the program's own choice is software.)
expect_renderer() {
  if [ "$2" = accelerated ]; then
    wait_until "no OpenGL driver in the program" driver_mapped "$1"
  else
    ! draws_through_gl "$1" || fail "an OpenGL driver in the program"
    ! grep -q '/libGL' "/proc/$1/maps" 2>/dev/null || fail "OpenGL's libraries loaded in the program"
  fi
}

draws_through_gl() { grep -q '/dri/[^/]*_dri\.so' "/proc/$1/maps" 2>/dev/null; }

driver_mapped() {
  draws_through_gl "$1" && return
  SEEN=$(cat "$WORK/stderr" 2>/dev/null)
  return 1
}

# maps_segment PID BYTES: the process maps a shared-memory segment of that size.
maps_segment() {
  local range path rest size=$((($2 + 4095) / 4096 * 4096))
  while read -r range _ _ _ _ path rest; do
    [[ $path == /SYSV* ]] || continue
    [ $((16#${range#*-} - 16#${range%-*})) != "$size" ] || return 0
  done <"/proc/$1/maps"
  return 1
}

# start_held_gl ARGS...: start_program with OpenGL's start held in the driver
# (gl-slow-driver) until $WORK/gate goes, and waits until it is held.
start_held_gl() {
  [ "${KORVANE_RENDERER:-}" = accelerated ] || fail "OpenGL's start is held only where it is asked for"
  touch "$WORK/gate"
  rm -f "$WORK/held"
  KORVANE_TEST_GL_GATE="$WORK/gate" KORVANE_TEST_GL_REACHED="$WORK/held" with_slow_gl start_program "$@"
  wait_until "OpenGL's start did not come to its context" test -e "$WORK/held"
}

# with_slow_gl COMMAND...: runs the command with OpenGL's driver slowed as the
# KORVANE_TEST_GL_* variables ask (gl-slow-driver).
with_slow_gl() {
  LD_PRELOAD="$GL_SLOW_DRIVER" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$@"
}

# probe_screen RENDERER PROBE-ARGS...: the hash of the whole screen with our
# fixed page shown through that renderer by page-probe.
probe_screen() {
  local renderer=$1
  shift
  fresh "$WORK/probe" "$WORK/stderr"
  KORVANE_RENDERER=$renderer XDG_CACHE_HOME="$WORK/cache" "$PAGE_PROBE" "$@" >"$WORK/probe" 2>"$WORK/stderr" &
  PROGRAM=$!
  wait_until "the probe shows no page ($renderer)" grep -q shown "$WORK/probe"
  expect_renderer "$PROGRAM" "$renderer"
  # The screen once OpenGL has taken over from shared memory.
  [ "$renderer" != accelerated ] || grep -q "shown through OpenGL" "$WORK/probe" ||
    fail "the probe's page is not shown through OpenGL: $(cat "$WORK/probe" "$WORK/stderr")"
  "$XPROBE" hash "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  kill -TERM "$PROGRAM"
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 0 ] || fail "the probe ended with status $STATUS ($renderer)"
  wait_until "the probe's window is still there" no_window page-probe
}

no_window() { ! find_window "$1"; }

# same_screens PROBE-ARGS...: our fixed page, whose every pixel differs from its
# neighbours, makes the same screen through OpenGL as through shared memory.
same_screens() {
  local software accelerated
  software=$(probe_screen software "$@")
  accelerated=$(probe_screen accelerated "$@")
  [ "$software" = "$accelerated" ] || fail "the screens differ: $software through shared memory, $accelerated through OpenGL"
}

first_frame_shown() {
  grep -q "first frame shown" "$WORK/stderr" && return
  expect_running "$PROGRAM" "before its first frame"
  return 1
}

# wait_for_changes WINDOW N: until the window's picture has changed N times, that
# is the program has shown at least N more frames, while it keeps running.
wait_for_changes() {
  CHANGES=0
  PICTURE=$("$XPROBE" hash "$1") || fail "the window has gone"
  wait_until "the picture did not change $2 times" picture_changed "$1" "$2"
}

picture_changed() {
  local now
  expect_running "$PROGRAM" "while waiting for frames"
  now=$("$XPROBE" hash "$1") || fail "the window has gone"
  [ "$now" = "$PICTURE" ] || CHANGES=$((CHANGES + 1))
  PICTURE=$now
  SEEN="$CHANGES changes"
  [ "$CHANGES" -ge "$2" ]
}

# wait_for_stillness WINDOW: until the window's picture stays the same for 0.5 s.
wait_for_stillness() {
  clock
  STILL_SINCE=$NOW
  PICTURE=$("$XPROBE" hash "$1") || fail "the window has gone"
  wait_until "the picture does not stand still" picture_still "$1"
}

picture_still() {
  local now
  now=$("$XPROBE" hash "$1") || fail "the window has gone"
  clock
  [ "$now" = "$PICTURE" ] || STILL_SINCE=$NOW
  PICTURE=$now
  [ $((NOW - STILL_SINCE)) -ge 500 ]
}

# wait_for_turn WINDOW: until the window's program has read every event sent to it
# before: it answers a window manager's ping as it reads its events.
wait_for_turn() {
  "$XPROBE" ping "$1" 1 "$DEADLINE" || fail "the program did not answer its window's ping"
}

# taken_and_running WINDOW: the program has taken every input sent to it before,
# and that ended nothing: it still draws frames after a second turn. (The exit's
# fade answers no ping while it lasts, and then the window stands black.)
taken_and_running() {
  wait_for_turn "$1"
  wait_for_changes "$1" 2
  wait_for_turn "$1"
  wait_for_changes "$1" 2
}

# taken_while_still WINDOW PICTURE: the program, its frames stopped, has taken every
# input sent to it before (the first ping is answered once the input is read, the
# second once the loop has come round again), and the window still shows PICTURE
# (a hash): no fade began.
taken_while_still() {
  wait_for_turn "$1"
  wait_for_turn "$1"
  wait_for_stillness "$1"
  [ "$PICTURE" = "$2" ] || fail "the picture changed"
  expect_running "$PROGRAM" "while its frames are stopped"
}

# follow_brightness WINDOW: our probe follows the window's brightness until it
# goes; SCENE is its first look.
follow_brightness() {
  fresh "$WORK/fade"
  "$XPROBE" fade "$1" >"$WORK/fade" &
  FADE=$!
  wait_until "the brightness is not followed" brightness_followed
  read -r SCENE <"$WORK/fade"
}

brightness_followed() {
  [ -s "$WORK/fade" ] && return
  kill -0 "$FADE" 2>/dev/null || fail "the window's brightness could not be followed"
  return 1
}

# followed_brightness: once the window has gone, FIRST LEAST DIMMED LAST as the
# probe saw them (DIMMED the looks between a tenth and nine tenths of FIRST).
followed_brightness() {
  wait "$FADE" || fail "the window's brightness could not be followed"
  read -r FIRST LEAST DIMMED LAST < <(tail -n 1 "$WORK/fade")
}

# dimmer_than WINDOW BRIGHTNESS
dimmer_than() { [ "$("$XPROBE" brightness "$1")" -lt "$2" ]; }

# screenshot NAME [WINDOW]: the whole screen into $KORVANE_SHOTS when set, for people
# to look at, once the window (when given) has finished drawing.
screenshot() {
  if [ -n "${KORVANE_SHOTS:-}" ]; then
    [ -z "${2:-}" ] || wait_for_stillness "$2"
    mkdir -p "$KORVANE_SHOTS"
    import -window root "$KORVANE_SHOTS/$1.png"
  fi
}

# start_host W H: a window of our probe's; HOST is its id, HOST_PID its process.
start_host() {
  "$XPROBE" host "$1" "$2" >"$WORK/host" &
  HOST_PID=$!
  wait_until "the host window did not come up" test -s "$WORK/host"
  HOST=$(cat "$WORK/host")
  # Emptied, so that the next host is not taken for this one.
  : >"$WORK/host"
}

# root_window: the id of the screen's root window.
root_window() { xwininfo -root | awk '/Window id:/ { print $4 }'; }

# expect_resident_under PID MB: the most memory the process has had resident
# so far (its high-water mark, shared memory included) is under MB megabytes.
expect_resident_under() {
  local peak
  peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$1/status") || fail "the program has ended"
  echo "at most $peak MB resident"
  [ "$peak" -lt "$2" ] || fail "$peak MB resident, not under $2 MB"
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

# wait_for_lit X Y W H COUNT: until more than COUNT pixels of that screen area are lit.
wait_for_lit() {
  wait_until "not over $5 lit pixels in $3 x $4 at $1,$2" lit_over "$@"
}

lit_over() {
  [ -z "${PROGRAM:-}" ] || expect_running "$PROGRAM" "before the pixels lit"
  SEEN="$("$XPROBE" lit "$1" "$2" "$3" "$4") lit"
  [ "${SEEN% lit}" -gt "$5" ]
}

# wait_for_speed: the speed level the scene reported to $WORK/speed, when the
# program was started with KORVANE_REPORT_SPEED naming that file.
wait_for_speed() {
  wait_until "no speed reported" test -s "$WORK/speed"
  cat "$WORK/speed"
}

# step_times: the moments the program reported its 120th and 300th steps.
step_times() {
  [ "$(grep -c "^korvane: step" "$WORK/stderr")" -ge 5 ] || return 1
  read -r STEP120 STEP300 < <(grep -E "^korvane: step (120|300) at" "$WORK/stderr" | awk '{ printf "%s ", $5 } END { print "" }')
}

# expect_60_steps_a_second: the program, started with KORVANE_REPORT_STEPS set,
# takes 3 s for 180 steps (some late on a busy machine, none early).
expect_60_steps_a_second() {
  wait_until "fewer than 300 steps" step_times
  local took=$((STEP300 - STEP120))
  echo "180 steps in $took ms"
  [ "$took" -ge 2900 ] && [ "$took" -le 3600 ] || fail "180 steps in $took ms, not 3 s"
}

# program_stderr: what the program wrote on stderr but the first frame's report.
program_stderr() { grep -v "first frame shown" "$WORK/stderr" || true; }

# stored_speed: the Speed line of the registry file, or "none".
stored_speed() {
  grep -o '"Speed"=[^[:space:]]*' "$KORVANE_REGISTRY" 2>/dev/null || echo none
}

# start_daemon [VISUAL:] ARGS...: Debian's xscreensaver, set to run only the hack
# with those arguments (in a window of that visual), and started now.
start_daemon() {
  daemon_may_reach_us
  local visual=()
  [[ $1 != *: ]] || {
    visual=("$1")
    shift
  }
  "$(dirname "$0")/../../../scripts/xscreensaver-one-hack.sh" "${visual[@]}" "$WORK/korvane" "$@" >"$WORK/.xscreensaver"
  run_daemon
  wait_until "the daemon did not start" daemon_activated
}

# daemon_may_reach_us: the test's folder set up for Debian's xscreensaver, whose
# HOME it is; the report of the speed in $WORK/speed. It launches no hacks as root;
# its user must reach the hack and our files, and write the report. The checkout
# may be in a folder only we can enter: the hack runs from a copy in the test's
# own folder, $WORK/korvane, with the OpenGL module beside it, where it looks first.
daemon_may_reach_us() {
  chmod 755 "$WORK"
  cp "$KORVANE" "$WORK/korvane"
  cp "$(dirname "$KORVANE")/korvane-glx.so" "$WORK/korvane-glx.so"
  chmod 755 "$WORK/korvane" "$WORK/korvane-glx.so"
  touch "$WORK/speed"
  chmod 666 "$WORK/speed"
  chmod 644 "$KORVANE_REGISTRY"
  DAEMON_USER=()
  [ "$(id -u)" = 0 ] && DAEMON_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  "${DAEMON_USER[@]}" test -x "$WORK/korvane" || fail "the daemon's user cannot reach $WORK/korvane"
}

# run_daemon: the daemon, started now on $WORK/.xscreensaver, with $WORK/korvane
# on its path as korvane, and the options in DAEMON_OPTIONS.
DAEMON_OPTIONS=()
run_daemon() {
  chmod 644 "$WORK/.xscreensaver"
  "${DAEMON_USER[@]}" env HOME="$WORK" PATH="$WORK:$PATH" KORVANE_REPORT_SPEED="$WORK/speed" xscreensaver -no-splash \
    "${DAEMON_OPTIONS[@]}" >"$WORK/daemon.log" 2>&1 &
  DAEMON=$!
}

daemon_activated() {
  daemon_runs
  "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -activate >/dev/null 2>&1
}

daemon_runs() {
  kill -0 "$DAEMON" 2>/dev/null && return
  local status=0
  wait "$DAEMON" || status=$?
  fail "the daemon ended with status $status: $(tail -3 "$WORK/daemon.log")"
}
