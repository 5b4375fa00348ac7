#!/usr/bin/env bash
# Faults around the running program under Xvfb. One case per run: faults.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
take_case "$1"
case "$case_name" in
  one-pixel-screen) start_display 1x1 ;;
  *) start_display 1024x768 ;;
esac

start_saver() {
  KORVANE_REPORT_FIRST_FRAME=1 start_program /s
  WINDOW=$(wait_for_window KORVANE)
}

# skip WHY: this case cannot run here (CTest counts exit status 77 as skipped).
skip() {
  echo "skipped: $*"
  exit 77
}

# end_with_key: once the saver, started with KORVANE_REPORT_FIRST_FRAME set, is past
# its fade-in (keys in it are not yet listened to), a key ends it with status 0.
end_with_key() {
  wait_for_frames
  xdotool key a
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = 0 ] || fail "exit status $STATUS"
}

# tree_of PATH: every file and folder under PATH with its type, mode, size and
# time of change, or nothing when there is no PATH.
tree_of() { find "$1" -printf '%y %m %s %C@ %p\n' 2>/dev/null | sort || true; }

# cpu_ticks PID: the user and system time the process has used, in clock ticks.
cpu_ticks() {
  local stat fields
  stat=$(<"/proc/$1/stat")
  # Past the command's name, which may hold spaces: the fields from the state on.
  read -r -a fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}

# expect_paced WHAT: the program's frame loop waits for each step: over three
# seconds of wall time it uses under half a core, where a loop that never
# waits uses all of one (a waiting one about 1 %, several times that under the
# sanitizers). A busy machine only lowers the share. Prints it.
expect_paced() {
  local hz before start used elapsed share
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$PROGRAM")
  clock
  start=$NOW
  elapsed=0
  # The stretch measured, not a wait for anything: the program is sampled until it has passed.
  while [ "$elapsed" -lt 3000 ]; do
    expect_running "$PROGRAM" "$1"
    sleep 0.1
    clock
    elapsed=$((NOW - start))
  done
  used=$((($(cpu_ticks "$PROGRAM") - before) * 1000 / hz))
  share="$((used * 100 / elapsed)).$((used * 1000 / elapsed % 10)) % of a core"
  echo "$1: $share over $elapsed ms"
  [ $((used * 2)) -lt "$elapsed" ] || fail "$1: $share: the frame loop does not wait"
}

# end_with_signal MODE: SIGTERM ends the program: the saver with status 0, a
# hack by the signal itself (143), as XScreenSaver expects.
end_with_signal() {
  local expected=0
  [ "$1" = /s ] || expected=143
  kill -TERM "$PROGRAM"
  wait_for_exit "$PROGRAM"
  [ "$STATUS" = "$expected" ] || fail "$1: exit status $STATUS"
}

case "$case_name" in
  x-server-gone)
    # The display going away must end the saver, not leave it hanging, and
    # say so once, though OpenGL's thread loses a connection of its own too:
    # its swaps slowed, it finds that out while the first to find it ends.
    if [ "${KORVANE_RENDERER:-}" = accelerated ]; then
      KORVANE_TEST_GL_SWAP_MS=50 KORVANE_TEST_EXIT_MS=500 with_slow_gl start_saver
    else
      start_saver
    fi
    wait_for_frames
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    [ "$(program_stderr)" = "korvane: the connection to the X server $DISPLAY was lost" ] ||
      fail "stderr: $(cat "$WORK/stderr")"
    ;;
  saver-window-destroyed)
    # Another program destroys the saver's window: during the fade-in, among
    # the frames, and during the exit's fade. The saver ends as the hack does
    # when its window goes: status 0, no X error, the keyboard's focus given
    # back (without a window manager it would be left nowhere).
    for moment in fade-in frames exit-fade; do
      start_saver
      [ "$moment" = fade-in ] || wait_for_frames
      if [ "$moment" = exit-fade ]; then
        scene=$("$XPROBE" brightness "$WINDOW")
        xdotool key a
        wait_until "no fade after the key" dimmer_than "$WINDOW" $((scene * 8 / 10))
      fi
      "$XPROBE" destroy "$WINDOW"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "destroyed at the $moment: exit status $STATUS"
      [ -z "$(program_stderr)" ] || fail "destroyed at the $moment: stderr: $(cat "$WORK/stderr")"
      [ "$("$XPROBE" focus)" = pointer-root ] || fail "destroyed at the $moment: the focus is $("$XPROBE" focus)"
    done
    ;;
  one-pixel-wide-window)
    # A window a pixel wide holds no row of the page: nothing is drawn, and
    # the frame loop still waits for each step.
    for size in 1x480 1x1; do
      start_host "${size%x*}" "${size#*x}"
      start_hack -window-id "$HOST"
      expect_paced "--window-id of a $size window"
      end_with_signal --window-id
      kill "$HOST_PID"
    done
    ;;
  one-pixel-screen)
    for mode in /s --root; do
      start_hack "$mode"
      expect_paced "$mode on a 1 x 1 screen"
      end_with_signal "$mode"
    done
    ;;
  x-server-gone-at-shm-attach)
    # The server dies just as the program asks it to attach the image's
    # shared memory (a preloaded XShmAttach kills it first): the program ends
    # for want of a display, and no segment it made outlives it.
    for mode in --root /s; do
      [ "$mode" = --root ] || start_display 1024x768
      rm -f "$WORK/attach"
      LD_PRELOAD="$SERVER_DIES_AT_ATTACH" KORVANE_TEST_SERVER_PID="$XVFB_PID" KORVANE_TEST_ATTACH_SEEN="$WORK/attach" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" start_program "$mode"
      wait_for_exit "$PROGRAM"
      [ -e "$WORK/attach" ] || fail "$mode: no segment was attached (exit status $STATUS)"
      [ "$STATUS" != 0 ] || fail "$mode: exit status 0 without a display"
      left=$(ipcs -m -p | awk -v pid="$PROGRAM" '$3 == pid { print $1 }')
      for id in $left; do ipcrm -m "$id"; done
      [ -z "$left" ] || fail "$mode: shared-memory segments left behind: $left"
    done
    ;;
  hack-window-resized-mid-frame)
    # The daemon's window changing size under the hack, faster than it draws:
    # every frame may find another size, and the page must follow it.
    # The host is white: a row of the page's colours is the hack's.
    start_host 640 480
    start_hack -window-id "$HOST"
    wait_until "the page does not show" page_shows "$HOST" 240
    for size in 320x200 1x1 900x700 17x500 640x3 800x600 2x2 640x480; do
      for _ in 1 2 3 4 5; do xdotool windowsize "$HOST" "${size%x*}" "${size#*x}"; done
    done
    # 640 x 480 again, white where it grew: the page fills it, and frames go on.
    wait_until "the page does not show after the resizes" page_shows "$HOST" 240
    wait_for_changes "$HOST" 3
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    # Ended by the signal, as the daemon expects of a hack.
    [ "$STATUS" = 143 ] || fail "exit status $STATUS"
    ;;
  hack-window-destroyed-mid-frame)
    # The window goes while the hack draws into it, at several moments.
    for delay in 0 0.01 0.05 0.2; do
      start_host 640 480
      start_hack -window-id "$HOST"
      wait_until "the page does not show" page_shows "$HOST" 240
      sleep "$delay"
      xdotool windowkill "$HOST" 2>/dev/null || kill "$HOST_PID"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "exit status $STATUS after the window went ($delay s)"
    done
    ;;
  hack-ended-while-gl-starts)
    # OpenGL's start held in the driver while the hack's end comes: the window
    # destroyed and the start let go after it (its calls then find no window),
    # or still held, as a stuck driver would; a quit signal with it held, and
    # one with it let go after, so that the start ends with a context nobody
    # takes. The hack ends as it does otherwise, no X error fatal.
    for ending in destroyed-let-go destroyed-held sigterm-held sigterm-let-go; do
      start_host 640 480
      start_held_gl -window-id "$HOST"
      wait_until "$ending: the page does not show while OpenGL starts" page_shows "$HOST" 240
      if [ "${ending#sigterm-}" != "$ending" ]; then
        kill -TERM "$PROGRAM"
        expected=143
      else
        xdotool windowkill "$HOST" 2>/dev/null || kill "$HOST_PID"
        wait_until "$ending: the window is still there" window_gone "$HOST"
        expected=0
      fi
      [ "${ending%-let-go}" = "$ending" ] || rm "$WORK/gate"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = "$expected" ] || fail "$ending: exit status $STATUS"
      ! grep -q "X Error" "$WORK/stderr" || fail "$ending: $(cat "$WORK/stderr")"
      kill "$HOST_PID" 2>/dev/null || true
    done
    ;;
  hack-x-server-gone)
    # The display going away must end the hack, not leave it hanging.
    start_hack -root
    wait_for_lit 0 0 1024 768 20000
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    ;;
  x-server-gone-during-fade-in)
    start_saver
    kill -KILL "$XVFB_PID"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" != 0 ] || fail "exit status 0 without a display"
    ;;
  sigterm-during-exit-fade)
    # A key starts the exit fade; the signal in the middle of it ends it at once,
    # before the fade has come down to black.
    start_saver
    wait_for_frames
    follow_brightness "$WINDOW"
    xdotool key a
    wait_until "no fade after the key" dimmer_than "$WINDOW" $((SCENE * 8 / 10))
    kill -TERM "$PROGRAM"
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    followed_brightness
    [ $((LAST * 10)) -gt "$FIRST" ] || fail "the fade came down to $LAST of $FIRST before the window went"
    ;;
  sigterm-during-frames)
    # At moments spread over the frame loop, so that some land inside a frame.
    for delay in 0.05 0.13 0.31 0.47; do
      start_saver
      wait_for_frames
      sleep "$delay"
      kill -TERM "$PROGRAM"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "after $delay s of frames: exit status $STATUS"
    done
    ;;
  preview-parent-gone-mid-step)
    # The fastest stored speed leaves almost no pause between the wipe's
    # steps, so the host goes while a step draws into it.
    store_speed 5
    for delay in 0.21 0.34 0.47 0.6 0.73; do
      start_host 152 112
      start_program /p "$HOST"
      wait_for_window Joviant >/dev/null
      sleep "$delay"
      kill -KILL "$HOST_PID"
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "host gone after $delay s: exit status $STATUS"
    done
    ;;
  home-unset)
    # Neither HOME nor XDG_CONFIG_HOME: no registry file anywhere. The scene
    # runs at the default speed and one line on stderr says why.
    unset KORVANE_REGISTRY HOME XDG_CONFIG_HOME
    # Where the file would be with HOME empty: the run makes nothing there,
    # and a folder there for any other reason stays as it was.
    before=$(tree_of /.config/korvane)
    KORVANE_REPORT_SPEED="$WORK/speed" KORVANE_REPORT_FIRST_FRAME=1 start_program /s
    wait_for_window KORVANE >/dev/null
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    wait_for_lit 0 0 1024 768 20000
    end_with_key
    [ "$(program_stderr | wc -l)" = 1 ] || fail "stderr: $(cat "$WORK/stderr")"
    grep -q '^korvane: HOME is not set, so there is no registry file' <<<"$(program_stderr)" ||
      fail "stderr: $(cat "$WORK/stderr")"
    [ "$(tree_of /.config/korvane)" = "$before" ] || fail "the run changed /.config/korvane: $(tree_of /.config/korvane)"
    ;;
  read-only-folder)
    # The registry file's folder on a read-only bind mount, in a mount
    # namespace of the program's own: the stored speed still reads, the
    # dialog's write fails with its error box and one line on stderr, and
    # the file is left as it was.
    [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null || skip "a read-only mount needs root"
    mkdir "$WORK/config"
    export KORVANE_REGISTRY="$WORK/config/registry.reg"
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"Colour"="blue"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"Speed"=dword:00000005\r\n' \
      >"$KORVANE_REGISTRY"
    cp "$KORVANE_REGISTRY" "$WORK/before.reg"
    read_only_program() {
      # shellcheck disable=SC2016  # the inner shell expands its own arguments
      exec unshare --mount --propagation private sh -c \
        'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$WORK/config" "$KORVANE" "$@" \
        >"$WORK/stdout" 2>"$WORK/stderr"
    }
    KORVANE_REPORT_SPEED="$WORK/speed" KORVANE_REPORT_FIRST_FRAME=1 read_only_program /s &
    PROGRAM=$!
    wait_for_window KORVANE >/dev/null
    [ "$(wait_for_speed)" = "speed level 6" ] || fail "$(cat "$WORK/speed") at the stored speed 5"
    wait_for_lit 0 0 1024 768 20000
    end_with_key
    [ -z "$(program_stderr)" ] || fail "reading: stderr: $(cat "$WORK/stderr")"

    read_only_program /c &
    PROGRAM=$!
    DIALOG=$(wait_for_window "Velthorn 스크린 세이버 설정변경")
    xdotool windowfocus --sync "$DIALOG" key Return
    ERROR=$(wait_for_window korvane)
    screenshot faults-read-only-folder "$ERROR"
    xdotool windowfocus --sync "$ERROR" key Return
    wait_for_exit "$PROGRAM"
    [ "$STATUS" = 0 ] || fail "exit status $STATUS"
    [ "$(cat "$WORK/stderr")" = "korvane: cannot write $KORVANE_REGISTRY: Read-only file system" ] ||
      fail "stderr: $(cat "$WORK/stderr")"
    cmp -s "$KORVANE_REGISTRY" "$WORK/before.reg" || fail "the file changed: $(cat "$KORVANE_REGISTRY")"
    [ "$(ls -A "$WORK/config")" = registry.reg ] || fail "left in the folder: $(ls -A "$WORK/config")"
    ;;
  registry-not-a-file)
    # A FIFO (whose opening would wait for a writer) and a link to /dev/zero
    # (which never ends) in the registry file's place: the saver runs at once
    # at the default speed, the dialog comes up and its OK fails with the
    # error box, one line on stderr says why, and the path stays as it was.
    line="korvane: cannot read $KORVANE_REGISTRY: not a regular file"
    for kind in fifo zero; do
      rm -f "$KORVANE_REGISTRY" "$WORK/speed"
      if [ "$kind" = fifo ]; then mkfifo "$KORVANE_REGISTRY"; else ln -s /dev/zero "$KORVANE_REGISTRY"; fi
      KORVANE_REPORT_SPEED="$WORK/speed" KORVANE_REPORT_FIRST_FRAME=1 start_program /s
      wait_for_window KORVANE >/dev/null
      [ "$(wait_for_speed)" = "speed level 4" ] || fail "$kind: $(cat "$WORK/speed") at the default of 3"
      wait_for_lit 0 0 1024 768 20000
      end_with_key
      [ "$(program_stderr)" = "$line" ] || fail "$kind, saver: stderr: $(cat "$WORK/stderr")"

      start_program /c
      DIALOG=$(wait_for_window "Velthorn 스크린 세이버 설정변경")
      xdotool windowfocus --sync "$DIALOG" key Return
      ERROR=$(wait_for_window korvane)
      xdotool windowfocus --sync "$ERROR" key Return
      wait_for_exit "$PROGRAM"
      [ "$STATUS" = 0 ] || fail "$kind, dialog: exit status $STATUS"
      [ "$(cat "$WORK/stderr")" = "$line" ] || fail "$kind, dialog: stderr: $(cat "$WORK/stderr")"
      if [ "$kind" = fifo ]; then
        [ -p "$KORVANE_REGISTRY" ] || fail "the FIFO was replaced"
      else
        [ "$(readlink "$KORVANE_REGISTRY")" = /dev/zero ] || fail "the link was replaced"
      fi
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: fault $case_name"
