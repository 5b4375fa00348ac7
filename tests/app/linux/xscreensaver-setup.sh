#!/usr/bin/env bash
# korvane-xscreensaver-setup, which adds the hack to ~/.xscreensaver. One case per
# run: xscreensaver-setup.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1
# No display but the test's own: the command restarts any daemon it reaches.
unset DISPLAY
SETUP="$(dirname "$0")/../../../packaging/korvane-xscreensaver-setup.sh"
DEFAULTS=/etc/X11/app-defaults/XScreenSaver
ENTRY=$'\t\t\t\tkorvane --root\t\t\t\t    \\n'

# setup: the command for the user whose HOME is $WORK; its output in $WORK/setup.
setup() {
  HOME="$WORK" "$SETUP" >"$WORK/setup" 2>&1 || fail "status $?: $(cat "$WORK/setup")"
}

# programs FILE [PREFIX]: the lines of the file's programs resource.
programs() {
  awk -v start="^${2:-}programs:" 'inside || $0 ~ start { inside = 1; print; if ($0 !~ /\\$/) exit }' "$1"
}

# once_more: a second run changes nothing, the backup neither.
once_more() {
  cp "$WORK/.xscreensaver" "$WORK/after"
  [ ! -e "$WORK/.xscreensaver.before-korvane" ] || cp "$WORK/.xscreensaver.before-korvane" "$WORK/backup"
  setup
  grep -q "lists korvane already" "$WORK/setup" || fail "second run: $(cat "$WORK/setup")"
  cmp -s "$WORK/after" "$WORK/.xscreensaver" || fail "a second run changed the file"
  [ ! -e "$WORK/backup" ] || cmp -s "$WORK/backup" "$WORK/.xscreensaver.before-korvane" ||
    fail "a second run changed the backup"
}

# second_selected: the daemon runs the second hack of its list.
second_selected() {
  daemon_runs
  "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -select 2 >/dev/null 2>&1
}

case "$case_name" in
  missing-file)
    # The daemon's own list, korvane at its end, in the form it writes.
    [ -r "$DEFAULTS" ] || { echo "skipped: no $DEFAULTS" && exit 77; }
    setup
    { programs "$DEFAULTS" '\*' | sed -e '1s/^\*//' -e '$s/$/\\/' && echo "$ENTRY"; } >"$WORK/expected"
    diff "$WORK/expected" "$WORK/.xscreensaver" >&2 || fail "not the daemon's list and korvane"
    [ ! -e "$WORK/.xscreensaver.before-korvane" ] || fail "a backup of no file"
    once_more
    ;;
  existing-file)
    # The entry after the list's last; every other line as it was, kept in the backup.
    cat >"$WORK/.xscreensaver" <<'FILE'
# XScreenSaver Preferences File
timeout:	0:10:00
programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
  "Korvane (old)"		xkorvane --root		    \n
pointerHysteresis:	10
FILE
    chmod 640 "$WORK/.xscreensaver"
    cp -p "$WORK/.xscreensaver" "$WORK/original"
    setup
    cmp -s "$WORK/original" "$WORK/.xscreensaver.before-korvane" || fail "the backup is not the file as it was"
    { head -n 5 "$WORK/original" && sed -n 6p "$WORK/original" | sed 's/$/\\/' && echo "$ENTRY" && tail -n 1 "$WORK/original"; } \
      >"$WORK/expected"
    diff "$WORK/expected" "$WORK/.xscreensaver" >&2 || fail "not the file with the entry added"
    [ "$(stat -c %a "$WORK/.xscreensaver")" = 640 ] || fail "mode $(stat -c %a "$WORK/.xscreensaver")"
    once_more
    # Listed in any form the daemon takes: disabled, with a visual, a name, a path.
    for entry in '- GL: "K" /usr/bin/korvane --root \n' '  korvane -root \n'; do
      printf 'programs: %s\n' "$entry" >"$WORK/.xscreensaver"
      cp "$WORK/.xscreensaver" "$WORK/original"
      setup
      cmp -s "$WORK/original" "$WORK/.xscreensaver" || fail "$entry: changed"
    done
    ;;
  daemon)
    # A running daemon, its list without korvane: after the set-up it runs it.
    command -v xscreensaver >/dev/null || { echo "skipped: no xscreensaver" && exit 77; }
    start_display 1024x768
    store_speed 0
    daemon_may_reach_us
    "$(dirname "$0")/../../../scripts/xscreensaver-one-hack.sh" true >"$WORK/.xscreensaver"
    run_daemon
    wait_until "the daemon did not start" daemon_activated
    "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -deactivate >/dev/null 2>&1
    setup
    grep -q "daemon was asked to restart" "$WORK/setup" || fail "the daemon was not asked: $(cat "$WORK/setup")"
    wait_until "the daemon does not take korvane, the second hack" second_selected
    [ "$(wait_for_speed)" = "speed level 4" ] || fail "$(cat "$WORK/speed") at the default of 3"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: xscreensaver-setup $case_name"
