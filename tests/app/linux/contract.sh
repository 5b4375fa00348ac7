#!/usr/bin/env bash
# The saver's contract under the window system's events: it covers the screen
# and holds the input, or it ends and gives both back. One case per run:
# contract.sh EVENT-MANAGER, the manager none, openbox or twm, and
# accelerated-EVENT-MANAGER through OpenGL. Each event has the one outcome it
# must have:
#
#   event           what happens                                         outcome
#   expose          a popup over part of the stopped scene goes           drawn-again
#   xrefresh        xrefresh over the whole stopped scene                 drawn-again
#   remap           another program unmaps the window and maps it again   ended
#   hide-frame      the window's frame unmapped, the window itself not    ended
#   xsecurelock     xsecurelock forcing its grabs (XSECURELOCK_FORCE_GRAB=1) ended
#   desktop-switch  the window manager shows another desktop              keeps-running
#   overlap         a monitor that partly overlaps the page's             covered
#
# drawn-again: the page as it stopped, with its black bars, at once.
# ended: exit status 0, the keyboard free (or the locker's) and its focus back.
# keeps-running: the scene runs on, and no key reaches the window of the other
# desktop. covered: every monitor's area outside the page's window black.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
take_case "$1"
event=${case_name%-*}
manager=${case_name##*-}

outcome_of() {
  case "$1" in
    expose | xrefresh) echo drawn-again ;;
    remap | hide-frame | xsecurelock) echo ended ;;
    desktop-switch) echo keeps-running ;;
    overlap) echo covered ;;
    *) fail "unknown event $1" ;;
  esac
}
outcome=$(outcome_of "$event")

on_desktop() {
  SEEN="on desktop $(xdotool get_desktop_for_window "$1" 2>/dev/null)"
  [ "$SEEN" = "on desktop $2" ]
}

showing_desktop() {
  SEEN="desktop $(xdotool get_desktop)"
  [ "$SEEN" = "desktop $1" ]
}

# gl_shows: OpenGL shows the pages, the shared image of the first ones freed.
gl_shows() { ! maps_segment "$PROGRAM" $((960 * 720 * 4)); }

if [ "$event" = overlap ]; then
  # A white root: what no window covers shows.
  start_display 1920x1080 -wr
  output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
  # The page's monitor (its output's, the primary) and one over its lower right quarter.
  xrandr --setmonitor page 1280/338x720/190+0+0 "$output" >/dev/null
  xrandr --setmonitor other 1280/338x720/190+640+360 none >/dev/null
else
  start_display 1280x720
fi

# A window of another program, made before the window manager: one that is
# still starting may drop a request to map a window.
start_host 200 100
case "$manager" in
  none) ;;
  openbox) start_window_manager ewmh openbox ;;
  twm)
    {
      echo RandomPlacement
      printf '%s "fixed"\n' TitleFont ResizeFont MenuFont IconFont IconManagerFont
    } >"$WORK/twmrc"
    start_window_manager other twm -f "$WORK/twmrc"
    ;;
  *) fail "unknown window manager $manager" ;;
esac

# The other desktop's window, which takes the focus there: a terminal the keys must not reach.
if [ "$outcome" = keeps-running ]; then
  "$XPROBE" keys >"$WORK/keys" &
  wait_until "the probe's window did not take the focus" grep -q -x focused "$WORK/keys"
  probe=$(head -n 1 "$WORK/keys")
  xdotool set_desktop_for_window "$probe" 1
  wait_until "the probe's window is not on the second desktop" on_desktop "$probe" 1
fi

KORVANE_REPORT_FIRST_FRAME=1 start_program /s
WINDOW=$(wait_for_window KORVANE)
wait_for_frames
[ "${KORVANE_RENDERER:-}" != accelerated ] || wait_until "OpenGL does not show the pages" gl_shows

case "$outcome" in
  drawn-again)
    # Stopped: another window has the focus, under the saver.
    xdotool windowfocus --sync "$HOST"
    wait_for_stillness "$WINDOW"
    still=$PICTURE
    expect_page_with_bars 160 0 960 720
    if [ "$event" = expose ]; then
      xrefresh -geometry 400x300+300+200
    else
      xrefresh
    fi
    wait_until "the stopped page is not shown again" probe_says "$still" hash "$WINDOW"
    expect_page_with_bars 160 0 960 720
    screenshot "contract-$1"
    # Still stopped: nothing but the repaint came.
    taken_while_still "$WINDOW" "$still"
    ;;
  ended)
    if [ "$event" = remap ]; then
      "$XPROBE" remap "$WINDOW" || fail "the window could not be unmapped"
    elif [ "$event" = hide-frame ]; then
      "$XPROBE" hide-frame "$WINDOW" || fail "the window has no frame to hide"
    else
      XSECURELOCK_FORCE_GRAB=1 xsecurelock >"$WORK/locker.log" 2>&1 &
      locker=$!
    fi
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    if [ "$event" != xsecurelock ]; then
      probe_says free keyboard || fail "the keyboard is still held"
      # Where no window manager gives it, the focus goes back where it was.
      [ "$manager" = openbox ] || [ "$("$XPROBE" focus)" = pointer-root ] ||
        fail "the focus after the saver is $("$XPROBE" focus)"
    else
      # The locker has the grabs it took, and locks on.
      wait_until "the locker does not hold the keyboard" probe_says held keyboard
      expect_running "$locker" "the locker"
      grep -q "to force grabbing, which succeeded" "$WORK/locker.log" || fail "the locker: $(cat "$WORK/locker.log")"
    fi
    ;;
  keeps-running)
    xdotool set_desktop 1
    wait_until "the second desktop does not show" showing_desktop 1
    # Shift gives no character: taken by the saver, it ends nothing.
    xdotool key Shift_L
    taken_and_running "$WINDOW"
    expect_page_with_bars 160 0 960 720
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    first_key_after_saver "$probe" "the window of the other desktop"
    ;;
  covered)
    # The page's window on its monitor, black ones over the rest of the other.
    wait_until "the windows do not cover the monitors" windows_placed "0 0 1280 720;640 720 1280 360;1280 360 640 360"
    wait_for_lit 160 0 960 720 20000
    lit_none 1280 360 640 720 && lit_none 640 720 640 360 || fail "the other monitor is not black outside the page's"
    # Beyond the monitors the root shows: the probe sees white where nothing covers.
    lit_at_least 0 720 640 360 $((640 * 360)) || fail "the screen beyond the monitors is covered"
    screenshot "contract-$1"
    xdotool key a
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    ;;
esac
echo "ok: contract $1 ($outcome)"
