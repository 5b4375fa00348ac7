#!/usr/bin/env bash
# korvane as an XScreenSaver hack under Xvfb. One case per run: hack.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
take_case "$1"
# CASE-depth-N: CASE on a display of that depth (16 and 15 bits in pixels of
# two bytes, 8 through a colour map).
depth=24
if [[ $case_name == *-depth-* ]]; then
  depth=${case_name##*-depth-}
  case_name=${case_name%-depth-*}
fi
on_display() { start_display "$1" -screen 0 "$1x$depth" "${@:2}"; }
case "$case_name" in
  root-sharp-1080 | same-pixels-2x | page-colours) on_display 1920x1080 ;;
  same-pixels-3x) on_display 2560x1440 ;;
  # A server without shared memory, as a remote one is to us.
  no-shm) on_display 1024x768 -extension MIT-SHM ;;
  *) on_display 1024x768 ;;
esac

# The page in a window of 400 x 100 between black bars left and right; in one of
# 100 x 300 between black bars above and below.
page_beside_bars() { lit_none 0 0 133 100 && lit_none 267 0 133 100 && page_shows "$HOST" 50; }
page_between_bars_above_below() { lit_none 0 0 100 112 && lit_none 0 188 100 112 && page_shows "$HOST" 150; }

# image_freed BYTES: the hack maps no shared image of that size.
image_freed() { ! maps_segment "$PROGRAM" "$1"; }

# killed_by SIGNAL: the status of a process that signal ended.
killed_by() { echo $((128 + $(kill -l "$1"))); }

# refused MESSAGE [plain] ARGS...: the program given ARGS ends at once with status 1,
# MESSAGE as the first line of its stderr and then the usage (none with plain).
refused() {
  local message=$1 usage=1
  shift
  [ "$1" != plain ] || { usage=0 && shift; }
  STATUS=0
  # Bounded: taken for the saver's switch, it would run on.
  timeout "$DEADLINE" "$KORVANE" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || STATUS=$?
  [ "$STATUS" = 1 ] || fail "$*: exit status $STATUS"
  [ "$(head -n 1 "$WORK/stderr")" = "korvane: $message" ] || fail "$*: stderr: $(cat "$WORK/stderr")"
  if [ "$usage" = 1 ]; then
    grep -q "^usage: korvane" "$WORK/stderr" || fail "$*: no usage on stderr"
  else
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "$*: stderr: $(cat "$WORK/stderr")"
  fi
  [ ! -s "$WORK/stdout" ] || fail "$*: stdout: $(cat "$WORK/stdout")"
}

# frame_rate_line_shown: the row through the tops of the capitals "FPS" of -fps's
# text in a host of 640 x 480 holds, in its first 40 pixels, only black and white,
# and enough white for letters (a star field has a white pixel here and there).
frame_rate_line_shown() {
  local run colour length x=0 white=0
  for run in $("$XPROBE" row "$HOST" 442); do
    [ "$x" -lt 40 ] || break
    colour=${run%\**}
    length=${run#*\*}
    [ $((x + length)) -le 40 ] || length=$((40 - x))
    x=$((x + length))
    case "$colour" in
      000000) ;;
      ffffff) white=$((white + length)) ;;
      *) SEEN="$colour in the box" && return 1 ;;
    esac
  done
  SEEN="$white white pixels"
  [ "$white" -ge 12 ]
}

# page_colours_shown ROOT: row 60 of the screen, the first page row of
# page-probe's page shown twice over at 320, 60, holds the probe's palette entry
# of each page column (entry i is i, 7 i, 255 - i), each channel within half a
# step of the display's own (exactly at 24 bits).
page_colours_shown() {
  local tolerance=0 run colour length entry x=0 i
  [ "$depth" = 24 ] || tolerance=4
  for run in $("$XPROBE" row "$1" 60); do
    colour=${run%\**}
    length=${run#*\*}
    for ((i = 0; i < length; i++, x++)); do
      [ "$x" -ge 320 ] && [ "$x" -lt 1600 ] || continue
      entry=$(((x - 320) / 2 % 256))
      within "$((16#${colour:0:2}))" "$entry" "$tolerance" &&
        within "$((16#${colour:2:2}))" "$((7 * entry % 256))" "$tolerance" &&
        within "$((16#${colour:4:2}))" "$((255 - entry))" "$tolerance" ||
        fail "$colour at $x, 60 for entry $entry"
    done
  done
  [ "$x" = 1920 ] || fail "row 60 is $x pixels wide"
}

# locker_hack: HACK is the hack xsecurelock's saver multiplexer runs, multiplexer that one.
locker_hack() {
  multiplexer=$(pgrep -n -x saver_multiplex) || return 1
  HACK=$(pgrep -P "$multiplexer" -x korvane)
}

# within VALUE EXPECTED TOLERANCE
within() { [ "$1" -ge $(($2 - $3)) ] && [ "$1" -le $(($2 + $3)) ]; }

case "$case_name" in
  huge-window)
    # A window of 16384 x 16384 on a screen of 1024 x 768 (X allows windows
    # far larger than their screen): only its part on the screen is drawn, so
    # the memory is the screen's. At first that part is the bar above the page;
    # moved up and left, the middle of the page is on the screen. OpenGL,
    # whose buffers would be the window's size, waits until the window fits.
    start_host 16384 16384
    KORVANE_REPORT_FIRST_FRAME=1 start_program -window-id "$HOST"
    wait_until "no frame" first_frame_shown
    root=$(root_window)
    xdotool windowmove "$HOST" -7000 -7000
    wait_until "the page does not show on the screen" page_shows "$root" 400
    wait_for_changes "$root" 3
    expect_resident_under "$PROGRAM" 300
    expect_renderer "$PROGRAM" software
    if [ "${KORVANE_RENDERER:-}" = accelerated ]; then
      [ "$(program_stderr)" = "korvane: the window (16384 x 16384) is larger than its screen: shared memory until it fits" ] ||
        fail "stderr: $(cat "$WORK/stderr")"
      xdotool windowsize "$HOST" 1024 768 windowmove "$HOST" 0 0
      wait_until "no OpenGL driver in the program once the window fits" driver_mapped "$PROGRAM"
      wait_for_changes "$root" 3
    fi
    ;;
  window-id)
    start_host 400 300
    start_hack -window-id "$HOST"
    wait_for_lit 0 0 400 300 3000
    # The daemon owns the input: nothing of it ends the hack, which draws on.
    xdotool mousemove 100 100 key a click 1 mousemove 200 200 mousemove 300 250
    wait_for_changes "$HOST" 3
    # It follows the window's size.
    xdotool windowsize "$HOST" 400 100
    wait_until "no page between black bars left and right" page_beside_bars
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = "$(killed_by TERM)" ] || fail "exit status $STATUS"
    ;;
  leading-zero)
    # Decimal, as /p takes it: a leading zero makes no octal number.
    start_host 320 240
    start_hack -window-id "0$HOST"
    wait_for_lit 0 0 320 240 2000
    ;;
  fps)
    # The frame rate and the load, white on a black box in the picture's lower
    # left (the page fills the 640 x 480 host), over frame after frame.
    start_host 640 480
    start_hack -window-id "$HOST" -fps
    renderer_as_asked "$PROGRAM"
    for _ in 1 2 3; do
      wait_until "no frame-rate line in the lower left" frame_rate_line_shown
      wait_for_changes "$HOST" 2
    done
    screenshot hack-fps "$HOST"
    ;;
  signals)
    # Each ends the hack, which then dies by it, as the daemon expects of a
    # hack it stopped (an exit with 0 it logs as abnormal).
    start_host 320 240
    for signal in TERM INT HUP; do
      start_hack -window-id "$HOST"
      kill -"$signal" "$PROGRAM"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = "$(killed_by "$signal")" ] || fail "SIG$signal: exit status $STATUS"
      : >"$WORK/stderr"
    done
    ;;
  root-sharp-1080)
    KORVANE_REPORT_FIRST_FRAME=1 start_program -root
    wait_for_frames
    expect_page_with_bars 320 60 1280 960
    [ "$("$XPROBE" uneven 320 60 1280 960 2)" = 0 ] || fail "page pixels of uneven size"
    ;;
  gl-takes-over)
    # While OpenGL starts (held in the driver), the page goes through shared
    # memory, and follows the window's size; once OpenGL is ready it takes
    # over at the size the window has by then: the shared image (133 x 100
    # pixels, Mesa's own is the window's size) freed, frames going on, and
    # nothing said.
    start_host 640 480
    start_held_gl -window-id "$HOST"
    wait_until "no page through shared memory while OpenGL starts" page_shows "$HOST" 240
    xdotool windowsize "$HOST" 400 100
    wait_until "no page between black bars left and right through shared memory" page_beside_bars
    ! image_freed $((133 * 100 * 4)) || fail "no shared image while OpenGL starts"
    rm "$WORK/gate"
    wait_until "the shared image is still there after OpenGL's start" image_freed $((133 * 100 * 4))
    wait_for_changes "$HOST" 3
    wait_until "no page between black bars left and right through OpenGL" page_beside_bars
    [ -z "$(program_stderr)" ] || fail "stderr: $(program_stderr)"
    ;;
  steps)
    # A step every 1/60 s. (Through OpenGL the hack leaves the swap interval
    # as the driver has it, which here waits for no blank: the pacer alone
    # keeps the rate; run mode's cases cover a swap that waits.)
    start_host 640 480
    KORVANE_REPORT_STEPS=1 start_hack -window-id "$HOST"
    expect_60_steps_a_second
    ;;
  page-colours)
    # page-probe's page on the root window through the hack's presenter: the
    # palette's colours in the display's pixels, between black bars.
    "$PAGE_PROBE" hack 0 >"$WORK/probe" 2>"$WORK/stderr" &
    PROGRAM=$!
    wait_until "the probe shows no page" grep -q shown "$WORK/probe"
    renderer_as_asked "$PROGRAM"
    expect_sharp_page 320 60 1280 960
    page_colours_shown "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    ;;
  not-true-colour)
    # Pixels through a colour map: one line says the hack cannot draw in them.
    start_program -root
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 1 ] || fail "exit status $STATUS"
    [ "$(cat "$WORK/stderr")" = "korvane: the window's pixels (depth 8) are not true colour of 16 or 32 bits, which is all it is drawn in" ] ||
      fail "stderr: $(cat "$WORK/stderr")"
    ;;
  same-pixels-2x | same-pixels-3x)
    # OpenGL shows the same screen as shared memory, pixel for pixel, on the
    # root window; the hack's own page shows there through it.
    same_screens hack 0
    export KORVANE_RENDERER=accelerated
    start_hack -root
    if [ "$case_name" = same-pixels-2x ]; then
      expect_sharp_page 320 60 1280 960
    else
      expect_sharp_page 320 0 1920 1440
    fi
    ;;
  no-shm)
    # The page through the connection. The host is white: black bars are the hack's.
    start_host 400 100
    start_program -window-id "$HOST"
    wait_until "no page between black bars left and right" page_beside_bars
    renderer_as_asked "$PROGRAM"
    # It follows the window's size: 100 x 300 shows the page at 100 x 75 in the middle.
    xdotool windowsize "$HOST" 100 300
    wait_until "no page between black bars above and below after the resize" page_between_bars_above_below
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = "$(killed_by TERM)" ] || fail "exit status $STATUS"
    ;;
  no-gl-module | broken-gl-module | earlier-gl-module | null-gl-module)
    # Forced to OpenGL from a folder whose OpenGL module is missing, no shared
    # object, an earlier build's (of another interface) or one whose entry gives
    # no module (and none installed), the hack says why once and takes shared memory.
    [ ! -e /usr/local/lib/x86_64-linux-gnu/korvane/korvane-glx.so ] || exit 77
    mkdir -p "$WORK/bin"
    cp "$KORVANE" "$WORK/bin/korvane"
    why="korvane-glx.so.*"
    case "$case_name" in
      broken-gl-module) echo "not a module" >"$WORK/bin/korvane-glx.so" ;;
      earlier-gl-module)
        cp "$EARLIER_MODULES" "$WORK/bin/korvane-glx.so"
        why="bin/korvane-glx.so has no KorvaneGlxModule[0-9]*, so it is not of this build.*"
        ;;
      null-gl-module)
        cp "$NULL_MODULES" "$WORK/bin/korvane-glx.so"
        why="bin/korvane-glx.so: its KorvaneGlxModule[0-9]* gives no module"
        ;;
    esac
    start_host 400 300
    KORVANE="$WORK/bin/korvane" KORVANE_RENDERER=accelerated KORVANE_REPORT_FIRST_FRAME=1 start_program -window-id "$HOST"
    wait_until "no frame" first_frame_shown
    expect_renderer "$PROGRAM" software
    wait_for_lit 0 0 400 300 3000
    # Said when OpenGL's start, in the background, fails.
    wait_until "the missing module is not told" grep -q "shared memory instead$" "$WORK/stderr"
    [ "$(grep -c "^korvane: the OpenGL module cannot be loaded (.*$why): shared memory instead$" \
      "$WORK/stderr")" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    [ "$(grep -vc "first frame shown" "$WORK/stderr")" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  environment)
    # The daemon's window wins over -root.
    start_host 320 240
    XSCREENSAVER_WINDOW="$HOST" start_hack -root
    wait_for_lit 0 0 320 240 2000
    wait_for_changes "$HOST" 3
    [ "$("$XPROBE" lit 320 0 704 768)" = 0 ] || fail "drawn outside the daemon's window"
    ;;
  window-gone)
    start_host 320 240
    start_hack -window-id "$HOST"
    kill "$HOST_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  no-fonts)
    # On the root window, as the daemon starts it, with no font installed.
    without_fonts
    start_program --root
    wait_for_lit 0 0 1024 768 20000
    expect_running "$PROGRAM" "without fonts"
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
    ;;
  bad-speed)
    refused "-speed takes 0 to 5, not 9" -root -speed 9
    ;;
  bad-options)
    # As the stock hacks: what is wrong, the usage on stderr, status 1, and no window.
    refused "-window-id needs a value" -window-id
    refused "-speed needs a value" -root -speed
    refused "-delay takes N, not \"abc\"" -root -delay abc
    refused "-visual needs a value" -window -visual
    refused "unknown option -bogus" -window -bogus
    refused "unknown option --count" --count 3 --root
    XSCREENSAVER_WINDOW=0x400001 refused "unknown option -ncolors" -ncolors 8
    refused "not a window id: 0x4G" -window-id 0x4G
    # The id as given in the message, and 017 as decimal: no window 17 here.
    refused "no window 017 to draw in" plain -window-id 017
    # On the saver's own command line an unknown switch still runs the saver.
    KORVANE_REPORT_FIRST_FRAME=1 start_program -bogus
    wait_for_frames
    ;;
  own-window)
    # -window, among the standard options XScreenSaver may add: a window of its
    # own, at the settings' default speed rather than the stored one.
    store_speed 0
    KORVANE_REPORT_SPEED="$WORK/speed" start_program -window -install -visual default -fps -delay 20000
    WINDOW=$(wait_for_window KORVANE)
    [ "$("$XPROBE" size "$WINDOW")" = "640 480" ] || fail "window is $("$XPROBE" size "$WINDOW")"
    read -r x y _ <<<"$("$XPROBE" place "$WINDOW")"
    wait_for_lit "$x" "$y" 640 480 3000
    renderer_as_asked "$PROGRAM"
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    screenshot hack-own-window
    # The daemon owns the input in its window; in ours too, nothing of it ends the hack.
    xdotool mousemove $((x + 100)) $((y + 100)) key a click 1
    wait_for_changes "$WINDOW" 3
    "$XPROBE" close "$WINDOW"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
  own-window-properties)
    # What window managers and pagers read: class, process, machine, icon.
    start_program -window
    WINDOW=$(wait_for_window KORVANE)
    [ "$(xprop -id "$WINDOW" WM_CLASS)" = 'WM_CLASS(STRING) = "korvane", "Korvane"' ] ||
      fail "$(xprop -id "$WINDOW" WM_CLASS)"
    [ "$(xprop -id "$WINDOW" _NET_WM_PID)" = "_NET_WM_PID(CARDINAL) = $PROGRAM" ] || fail "$(xprop -id "$WINDOW" _NET_WM_PID)"
    [ "$(xprop -id "$WINDOW" WM_CLIENT_MACHINE)" = "WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" ] ||
      fail "$(xprop -id "$WINDOW" WM_CLIENT_MACHINE)"
    icon=$(xprop -id "$WINDOW" _NET_WM_ICON)
    [[ "$icon" == *"Icon (64 x 58):"* ]] || fail "icon: ${icon:0:80}"
    ;;
  own-window-keys)
    # As a stock hack in a window of its own: 'q', Escape and Ctrl+C end it with 0.
    for key in q Escape ctrl+c; do
      start_hack -window
      WINDOW=$(wait_for_window KORVANE)
      read -r x y _ <<<"$("$XPROBE" place "$WINDOW")"
      # No window manager: the keys go to the window under the pointer.
      xdotool mousemove $((x + 100)) $((y + 100)) key "$key"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "$key: exit status $STATUS"
      : >"$WORK/stderr"
    done
    ;;
  daemon)
    # The speed set for the hack in ~/.xscreensaver wins over the stored one.
    store_speed 0
    start_daemon --root --speed 1
    [ "$(wait_for_speed)" = "speed level 2" ] || fail "$(cat "$WORK/speed") at speed 1"
    wait_for_lit 0 0 1024 768 20000
    HACK=$(pgrep -n -f -- "^$WORK/korvane ") || fail "no hack running"
    renderer_as_asked "$HACK"
    screenshot xscreensaver
    ;;
  daemon-gl)
    # Listed with GL:, the daemon picks an OpenGL visual for the hack's window
    # (xscreensaver-gl-visual), and the hack draws in it.
    store_speed 0
    DAEMON_OPTIONS=(-verbose)
    start_daemon GL: --root
    wait_for_lit 0 0 1024 768 20000
    HACK=$(pgrep -n -f -- "^$WORK/korvane ") || fail "no hack running"
    renderer_as_asked "$HACK"
    grep -q "GL visual is" "$WORK/daemon.log" || fail "the daemon chose no OpenGL visual: $(grep -i visual "$WORK/daemon.log")"
    ;;
  daemon-cycle)
    # The daemon stops the hack with SIGTERM to run the next: it takes the end for
    # a normal one only when the hack dies by the signal.
    store_speed 0
    DAEMON_OPTIONS=(-verbose)
    start_daemon --root
    wait_for_speed >/dev/null
    "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -cycle >/dev/null 2>&1 || fail "the daemon did not cycle"
    wait_until "the daemon logs no end of the hack" grep -q "(.*korvane) exited" "$WORK/daemon.log"
    line=$(grep "(.*korvane) exited" "$WORK/daemon.log")
    [[ "$line" == *"exited normally with SIGTERM" ]] || fail "the daemon logs: $line"
    ;;
  xsecurelock-restart)
    # xsecurelock runs the hack as its saver and, when its password prompt
    # closes, has its saver multiplexer send it SIGUSR1: the scene starts again
    # from its fade-in, in the same process, which nobody logs as killed.
    XSECURELOCK_SAVER="$KORVANE" xsecurelock >"$WORK/locker.log" 2>&1 &
    wait_until "the locker runs no hack" locker_hack
    PROGRAM=$HACK
    window=$(tr '\0' '\n' <"/proc/$HACK/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    wait_for_lit 0 0 1024 768 20000
    "$XPROBE" dip "$window" >"$WORK/dip" &
    wait_until "the brightness is not followed" test -s "$WORK/dip"
    kill -USR1 "$multiplexer"
    wait_until "the scene does not start again from black" grep -q -x lit "$WORK/dip"
    [ "$(pgrep -P "$multiplexer" -x korvane)" = "$HACK" ] || fail "the hack was replaced: $(cat "$WORK/locker.log")"
    ! grep -q "killed by signal" "$WORK/locker.log" || fail "the locker: $(cat "$WORK/locker.log")"
    wait_for_changes "$window" 3
    ;;
  daemon-default-speed)
    # At the slider's default the daemon names no speed: the hack still runs at it.
    store_speed 0
    start_daemon --root
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    wait_for_lit 0 0 1024 768 20000
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: hack $case_name"
