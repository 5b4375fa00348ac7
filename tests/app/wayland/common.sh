# shellcheck shell=bash disable=SC2034  # the variables set here are read by the scripts that source this file
# Shared by the Wayland scripts: a private headless sway (no X server), its
# screenshots, a keyboard and a pointer of the tests' own. Needs KORVANE,
# VPOINTER and SHOTPROBE in the environment; waits and checks come from the
# Linux scripts' helpers.
# shellcheck source=../linux/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../linux/common.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}

# start_compositor WIDTHxHEIGHT: sway on its headless backend with the
# processor's renderer and no input devices, with one output of that size.
# sway refuses to run as root: then it runs as nobody, in a runtime folder of
# that user's (root's clients may use its sockets all the same).
start_compositor() {
  unset DISPLAY
  SWAY_RUN=$WORK/run
  runtime_folder "$SWAY_RUN"
  # Nothing of the user's own configuration: a black desktop, no bar, no X server.
  printf '%s\n' 'xwayland disable' 'default_border none' >"$WORK/sway.config"
  chmod 644 "$WORK/sway.config"
  env -i PATH="$PATH" HOME="$SWAY_RUN" XDG_RUNTIME_DIR="$SWAY_RUN" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 "${AS_USER[@]}" sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
  SWAY_PID=$!
  wait_until "sway did not start" sway_up
  export XDG_RUNTIME_DIR=$SWAY_RUN
  WAYLAND_DISPLAY=$(basename "$(find "$SWAY_RUN" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n 1)")
  SWAYSOCK=$(find "$SWAY_RUN" -maxdepth 1 -name 'sway-ipc.*' | head -n 1)
  export WAYLAND_DISPLAY SWAYSOCK
  size_output HEADLESS-1 "$1"
}

# runtime_folder FOLDER: a compositor's runtime folder; under root, one of
# nobody's, and AS_USER the command that runs the compositor as nobody (sway
# refuses root).
runtime_folder() {
  mkdir -m 700 "$1"
  AS_USER=()
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || skip "the compositor refuses root, and setpriv is missing to run it as nobody"
    chmod 711 "$WORK"
    chown nobody:nogroup "$1"
    AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
}

# start_nested_compositor: a second sway whose outputs are windows of the
# first (its WL-1, filling the first's output), and so can come and go as
# outputs of the headless backend cannot; the clients that follow talk to it.
start_nested_compositor() {
  OUTER_SWAYSOCK=$SWAYSOCK
  local before
  before=$(find "$SWAY_RUN" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | sort)
  env -i PATH="$PATH" HOME="$SWAY_RUN" XDG_RUNTIME_DIR="$SWAY_RUN" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
    WLR_BACKENDS=wayland WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${AS_USER[@]}" \
    sway -c "$WORK/sway.config" >"$WORK/nested.log" 2>&1 &
  NESTED_PID=$!
  wait_until "the nested sway did not start" nested_up "$before"
  export WAYLAND_DISPLAY SWAYSOCK
  wait_until "the nested sway has no output" output_is WL-1 1920x1080
}

nested_up() {
  kill -0 "$NESTED_PID" 2>/dev/null || fail "the nested sway did not start: $(tail -n 3 "$WORK/nested.log")"
  local sockets
  sockets=$(comm -13 <(echo "$1") <(find "$SWAY_RUN" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | sort))
  [ -n "$sockets" ] || return 1
  SWAYSOCK=$(find "$SWAY_RUN" -maxdepth 1 -name "sway-ipc.*.$NESTED_PID.sock" | head -n 1)
  [ -n "$SWAYSOCK" ] || return 1
  WAYLAND_DISPLAY=$(basename "$sockets")
}

# unplug_nested_output NAME: the nested sway's output goes, as its window closes.
unplug_nested_output() {
  SWAYSOCK=$OUTER_SWAYSOCK swaymsg -q "[title=\"wlroots - $1\"] kill" || fail "$1's window did not close"
  wait_until "$1 did not go" output_gone "$1"
}

output_gone() { ! outputs | grep -q -x "$1"; }

# output_area NAME: "X,Y WxH" of the output on the desktop.
output_area() {
  swaymsg -t get_outputs -r | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o["name"] == sys.argv[1]:
        r = o["rect"]
        print("%d,%d %dx%d" % (r["x"], r["y"], r["width"], r["height"]))' "$1"
}

sway_up() {
  if ! kill -0 "$SWAY_PID" 2>/dev/null; then
    skip "sway could not start here: $(tail -n 3 "$WORK/sway.log" | tr '\n' ' ')"
  fi
  [ -n "$(find "$SWAY_RUN" -maxdepth 1 -name 'sway-ipc.*')" ] &&
    [ -n "$(find "$SWAY_RUN" -maxdepth 1 -name 'wayland-*' ! -name '*.lock')" ]
}

# size_output NAME WIDTHxHEIGHT [X Y]: the output's mode (and place), once sway has it.
size_output() {
  swaymsg -q output "$1" mode "$2" pos "${3:-0}" "${4:-0}" || fail "sway did not take the mode of $1"
  wait_until "$1 is not $2" output_is "$1" "$2"
}

# add_output WIDTHxHEIGHT X Y: one more headless output; NEW_OUTPUT is its name.
add_output() {
  local before
  before=$(outputs)
  swaymsg -q create_output || fail "sway made no output"
  wait_until "no new output" new_output "$before"
  size_output "$NEW_OUTPUT" "$@"
}

outputs() { swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | cut -d'"' -f4 | sort; }

new_output() {
  NEW_OUTPUT=$(comm -13 <(echo "$1") <(outputs) | head -n 1)
  [ -n "$NEW_OUTPUT" ]
}

output_is() {
  local width=${2%x*} height=${2#*x}
  SEEN=$(swaymsg -t get_outputs -r | tr -d ' \n' | grep -o "\"name\":\"$1\".*" | head -c 2000)
  [[ $SEEN == *"\"current_mode\":{\"width\":$width,\"height\":$height"* ]]
}

# start_program_on_socket ARGS...: start_program with the connection to the
# compositor made first and handed over as the descriptor in WAYLAND_SOCKET;
# WAYLAND_DISPLAY and XDG_RUNTIME_DIR unset, so that no other way reaches it.
start_program_on_socket() {
  python3 -c '
import os, socket, sys
connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
connection.connect(sys.argv[1])
os.set_inheritable(connection.fileno(), True)
os.environ["WAYLAND_SOCKET"] = str(connection.fileno())
for name in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"):
    os.environ.pop(name, None)
os.execv(sys.argv[2], sys.argv[2:])' "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" "$KORVANE" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM=$!
}

# sanitized: the program is built with AddressSanitizer, whose address space
# (terabytes of shadow) no limit can be set on.
sanitized() { [[ $(nm -D "$KORVANE" 2>/dev/null) == *__asan_init* ]]; }

# start_keyboard: a keyboard of the tests' own that lasts the whole test
# (wtype reading what to type from a pipe; KEYBOARD is its pid). It must be
# there before the program's surfaces: sway hands a keyboard that comes later no focus.
start_keyboard() {
  mkfifo "$WORK/keys"
  wtype - <"$WORK/keys" 2>"$WORK/wtype.log" &
  KEYBOARD=$!
  exec {KEYS}>"$WORK/keys"
  wait_until "the test's keyboard did not come" seat_has_keyboard
}

seat_has_keyboard() { swaymsg -t get_inputs -r | grep -q '"type": "keyboard"'; }
seat_has_no_keyboard() { ! seat_has_keyboard; }

# type_text TEXT, send_key KEY: through the tests' keyboard.
type_text() { printf '%s' "$1" >&"$KEYS"; }
send_key() { wtype -k "$1" || fail "wtype could not send $1"; }

# start_pointer: a pointer of the tests' own, there before the program's surfaces.
start_pointer() {
  : "${VPOINTER:?VPOINTER names the pointer program}"
  mkfifo "$WORK/pointer.in"
  "$VPOINTER" <"$WORK/pointer.in" >"$WORK/pointer.out" 2>&1 &
  exec {POINTER}>"$WORK/pointer.in"
  wait_until "the test's pointer did not come" grep -q ready "$WORK/pointer.out"
}

# pointer COMMAND...: one line for the pointer ("move DX DY", "press", "release"),
# once the compositor has taken it.
pointer() {
  local before
  before=$(grep -c "done" "$WORK/pointer.out" || true)
  echo "$*" >&"$POINTER"
  wait_until "the pointer did not take '$*'" pointer_took "$((before + 1))"
}

pointer_took() { [ "$(grep -c "done" "$WORK/pointer.out" || true)" -ge "$1" ]; }

# shot [GRIM-OPTIONS...]: a screenshot of the whole desktop (or of an output,
# -o NAME, or an area, -g "X,Y WxH") into $WORK/shot.ppm.
shot() { grim -t ppm "$@" "$WORK/shot.ppm" 2>/dev/null; }

# lit AREA: the lit pixels of the area "X,Y WxH".
lit() {
  shot -g "$1" || return 1
  "$SHOTPROBE" lit <"$WORK/shot.ppm"
}

lit_over() {
  [ -z "${PROGRAM:-}" ] || expect_running "$PROGRAM" "before the pixels lit"
  SEEN="$(lit "$1") lit"
  [ "${SEEN% lit}" -gt "$2" ]
}

# wait_for_lit AREA N: until more than N pixels of the area are lit.
wait_for_lit() { wait_until "fewer than $2 pixels lit in $1" lit_over "$1" "$2"; }

black() { [ "$(lit "$1")" = 0 ]; }

# expect_page_with_bars X Y W H: the page lit there, the rest of a 1920 x 1080 output black.
expect_page_with_bars() {
  local x=$1 y=$2 w=$3 h=$4
  wait_for_lit "$x,$y ${w}x$h" 20000
  black "0,0 ${x}x1080" || fail "the left bar is not black"
  black "$((x + w)),0 $((1920 - x - w))x1080" || fail "the right bar is not black"
  [ "$y" = 0 ] || black "$x,0 ${w}x$y" || fail "the bar above is not black"
  [ "$y" = 0 ] || black "$x,$((y + h)) ${w}x$((1080 - y - h))" || fail "the bar below is not black"
}

# picture [GRIM-OPTIONS...]: a hash of what is shown.
picture() {
  shot "$@" || return 1
  md5sum <"$WORK/shot.ppm" | cut -d' ' -f1
}

# wait_for_changes N [GRIM-OPTIONS...]: until the picture has changed N times, while the program runs.
wait_for_changes() {
  CHANGES=0
  PICTURE=$(picture "${@:2}") || fail "no screenshot"
  wait_until "the picture did not change $1 times" picture_changed "$@"
}

picture_changed() {
  local now
  expect_running "$PROGRAM" "while waiting for frames"
  now=$(picture "${@:2}") || fail "no screenshot"
  [ "$now" = "$PICTURE" ] || CHANGES=$((CHANGES + 1))
  PICTURE=$now
  SEEN="$CHANGES changes"
  [ "$CHANGES" -ge "$1" ]
}

brightness() {
  shot "$@" || return 1
  "$SHOTPROBE" brightness <"$WORK/shot.ppm"
}

# last_speed: the last speed level the program reported to $WORK/speed.
last_speed() { tail -n 1 "$WORK/speed" 2>/dev/null; }

speed_is() {
  expect_running "$PROGRAM" "before its speed changed"
  SEEN=$(last_speed)
  [ "$SEEN" = "speed level $1" ]
}

# start_full_screen_window: a window of another program's, full screen.
start_full_screen_window() {
  weston-fullscreen >"$WORK/client.log" 2>&1 &
  wait_until "no window" window_full_screen 0
  swaymsg -q '[app_id="org.freedesktop.weston.fullscreen"] fullscreen enable' || fail "the window did not go full screen"
  wait_until "the window is not full screen" window_full_screen 1
}

# a_view CONDITION [ARGS...]: some node of sway's tree, v, meets the Python
# condition, which sees the ARGS from sys.argv[2] on.
a_view() {
  swaymsg -t get_tree -r | python3 -c '
import json, sys
def views(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
meets = eval("lambda v: " + sys.argv[1])
sys.exit(not any(meets(v) for v in views(json.load(sys.stdin))))' "$@"
}

# window_full_screen MODE: the window is there, and full screen (1) or not (0).
window_full_screen() {
  a_view 'v.get("app_id") == "org.freedesktop.weston.fullscreen" and v.get("fullscreen_mode") == int(sys.argv[2])' "$1"
}

# picture_of_window_only: two looks a little apart show the same (the
# scene, which moves, is hidden).
picture_of_window_only() {
  local first
  first=$(picture) || return 1
  sleep 0.2
  [ "$(picture)" = "$first" ]
}
