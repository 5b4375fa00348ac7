#!/usr/bin/env bash
# korvane-xscreensaver-setup, which adds the hack to ~/.xscreensaver. One case per
# run: xscreensaver-setup.sh CASE.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
case_name=$1
# No display but the test's own: the command restarts any daemon it reaches.
unset DISPLAY
# The program under that name, as the package installs it.
mkdir "$WORK/bin"
ln -s "$KORVANE" "$WORK/bin/korvane-xscreensaver-setup"
SETUP="$WORK/bin/korvane-xscreensaver-setup"
DEFAULTS=/etc/X11/app-defaults/XScreenSaver
ENTRY=$'\t\t\t\tkorvane --root\t\t\t\t    \\n'

# setup: the command for the user whose HOME is $WORK; its output in $WORK/setup.
setup() {
  HOME="$WORK" "$SETUP" >"$WORK/setup" 2>&1 || fail "status $?: $(cat "$WORK/setup")"
}

# refused WHY: the command fails with one line on stderr that says WHY, nothing
# on stdout, and leaves the file as it was, with no backup or temporary file.
refused() {
  settings_files >"$WORK/files-before"
  cp -p "$WORK/.xscreensaver" "$WORK/original"
  local status=0
  HOME="$WORK" "$SETUP" >"$WORK/setup" 2>"$WORK/setup-stderr" || status=$?
  [ "$status" = 1 ] || fail "status $status: $(cat "$WORK/setup" "$WORK/setup-stderr")"
  [ ! -s "$WORK/setup" ] || fail "said on stdout: $(cat "$WORK/setup")"
  [ "$(wc -l <"$WORK/setup-stderr")" = 1 ] || fail "not one line: $(cat "$WORK/setup-stderr")"
  grep -qF "$1" "$WORK/setup-stderr" || fail "not why: $(cat "$WORK/setup-stderr")"
  cmp -s "$WORK/original" "$WORK/.xscreensaver" || fail "the file was changed"
  settings_files | diff "$WORK/files-before" - >&2 || fail "the files were changed"
}

# settings_files: the files of ours and the daemon's in $WORK, with their
# sizes, modes and times.
settings_files() { find "$WORK" -maxdepth 1 -name '*xscreensaver*' -printf '%f %s %m %T@\n' | sort; }

# long_list KORVANE-AT: a list of 5000 hacks, over 128 KiB, with korvane's entry
# after the hack of that number (none for 0).
long_list() {
  awk -v at="$1" 'BEGIN {
    print "programs:\t\t\t\t\t\t\t\t      \\"
    for (i = 1; i <= 5000; i++) {
      printf "\t\t\t\thack%d --root\t\t\t\t    \\n\\\n", i
      if (i == at) print "\t\t\t\tkorvane --root\t\t\t\t    \\n\\"
    }
    print "\t\t\t\tmaze --root\t\t\t\t    \\n"
    print "mode:\t\trandom"
  }'
}

# recorders NAME...: the hacks the daemon runs, from $WORK (on its path), each
# writing its command line to $WORK/ran.
recorders() {
  chmod 755 "$WORK"
  touch "$WORK/ran"
  chmod 666 "$WORK/ran"
  local name
  for name; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/ran"\nexec sleep 60\n' "$name" "$WORK" >"$WORK/$name"
    chmod 755 "$WORK/$name"
  done
  DAEMON_USER=()
  [ "$(id -u)" = 0 ] && DAEMON_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  return 0
}

# daemon_runs_hack N COMMAND: the daemon reading the file as it is now, told to
# run the Nth hack of its list, runs COMMAND.
daemon_runs_hack() {
  : >"$WORK/ran"
  wait_until "the daemon did not select hack $1" daemon_selects "$1"
  wait_until "the daemon's hack $1 is not '$2'" ran_is "$2"
}

daemon_selects() {
  daemon_runs
  "${DAEMON_USER[@]}" env HOME="$WORK" xscreensaver-command -select "$1" >/dev/null 2>&1
}

ran_is() {
  SEEN=$(tail -n 1 "$WORK/ran")
  [ "$SEEN" = "$1" ]
}

# daemon_lists COMMAND...: once the set-up has run, the daemon reads the file
# and runs those hacks as the first, second ... of its list. Its own list is
# maze and qix.
daemon_lists() {
  start_display 640x480
  run_daemon
  local n=0 command
  for command; do
    n=$((n + 1))
    daemon_runs_hack "$n" "$command"
  done
}
OWN_LIST=$'*programs:\tmaze -root \\n\\\n\tqix -root \\n\n'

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
  symlink)
    # A dotfile manager's link: the file it leads to gets the entry, with its
    # mode, and the link stays; the copy as it was goes beside the link.
    mkdir "$WORK/dotfiles"
    printf 'timeout:\t0:10:00\nprograms:\tmaze -root \\n\n' >"$WORK/dotfiles/xscreensaver"
    chmod 600 "$WORK/dotfiles/xscreensaver"
    cp -p "$WORK/dotfiles/xscreensaver" "$WORK/original"
    ln -s dotfiles/xscreensaver "$WORK/.xscreensaver"
    setup
    [ "$(readlink "$WORK/.xscreensaver")" = dotfiles/xscreensaver ] || fail "the link was replaced"
    printf 'timeout:\t0:10:00\nprograms:\tmaze -root \\n\\\n%s\n' "$ENTRY" | diff - "$WORK/dotfiles/xscreensaver" >&2 ||
      fail "the file the link leads to has not the entry"
    [ "$(stat -c %a "$WORK/dotfiles/xscreensaver")" = 600 ] || fail "mode $(stat -c %a "$WORK/dotfiles/xscreensaver")"
    [ ! -L "$WORK/.xscreensaver.before-korvane" ] && cmp -s "$WORK/original" "$WORK/.xscreensaver.before-korvane" ||
      fail "the backup is not the file as it was"
    [ "$(find "$WORK/dotfiles" -mindepth 1 | wc -l)" = 1 ] || fail "left beside the file: $(ls -A "$WORK/dotfiles")"
    once_more
    ;;
  read-only)
    # Made read-only by its owner: refused, though root could write it.
    printf 'programs:\tmaze -root \\n\n' >"$WORK/.xscreensaver"
    chmod 444 "$WORK/.xscreensaver"
    refused "read-only"
    [ ! -e "$WORK/.xscreensaver.before-korvane" ] || fail "a backup of a file not changed"
    ;;
  backup-kept)
    # A backup from before is the user's original: it is never written over.
    echo "the file before any set-up" >"$WORK/.xscreensaver.before-korvane"
    cp -p "$WORK/.xscreensaver.before-korvane" "$WORK/backup"
    printf 'programs:\tmaze -root \\n\n' >"$WORK/.xscreensaver"
    setup
    cmp -s "$WORK/backup" "$WORK/.xscreensaver.before-korvane" || fail "the backup was written over"
    grep -qF "$ENTRY" "$WORK/.xscreensaver" || fail "no entry added"
    ;;
  unparsable)
    # A line the daemon cannot read: nothing is changed, and the line is named.
    printf 'mode:\tone\nprograms:\tmaze -root \\n\n\tqix -root \\n\n' >"$WORK/.xscreensaver"
    refused "line 3"
    ;;
  long-list)
    # Far longer than a command line may be; korvane listed early is found,
    # every time, and the file and its backup stay as they are.
    long_list 2 >"$WORK/.xscreensaver"
    [ "$(stat -c %s "$WORK/.xscreensaver")" -gt $((128 * 1024)) ] || fail "the list is too short"
    for _ in 1 2 3 4 5; do once_more; done
    [ ! -e "$WORK/.xscreensaver.before-korvane" ] || fail "a backup of a file not changed"
    # Without it, it is added after the last.
    long_list 0 >"$WORK/.xscreensaver"
    cp "$WORK/.xscreensaver" "$WORK/original"
    setup
    { head -n 5001 "$WORK/original" && sed -n 5002p "$WORK/original" | sed 's/$/\\/' && echo "$ENTRY" && tail -n 1 "$WORK/original"; } |
      diff - "$WORK/.xscreensaver" >&2 || fail "not the file with the entry added"
    once_more
    ;;
  daemon-last-line-without-newline)
    # Without the file's last newline the list went on the timeout's line.
    recorders maze qix korvane
    printf '%s' "$OWN_LIST" >"$WORK/own-list"
    printf 'mode:\t\trandom\ntimeout:\t0:10:00' >"$WORK/.xscreensaver"
    KORVANE_XSCREENSAVER_DEFAULTS="$WORK/own-list" setup
    daemon_lists "maze --root" "qix --root" "korvane --root"
    ;;
  daemon-last-entry-without-separator)
    # The entry after one without \n became that one's arguments.
    recorders maze korvane
    printf 'programs:\t\\\n\t\t\t\tmaze -root\n\nmode:\t\tone\n' >"$WORK/.xscreensaver"
    setup
    daemon_lists "maze --root" "korvane --root"
    ;;
  daemon-crlf)
    # CR LF line ends: the daemon reads the whole list, and korvane after it.
    recorders maze qix korvane
    printf 'timeout:\t0:10:00\r\nprograms:\t\\\r\n\t\tmaze -root \\n\\\r\n\t\tqix -root \\n\r\nmode:\tone\r\n' \
      >"$WORK/.xscreensaver"
    setup
    cp "$WORK/setup" "$WORK/first-setup"
    daemon_lists "maze --root" "qix --root" "korvane --root"
    grep -q "they end in LF now" "$WORK/first-setup" || fail "the change of line ends not told: $(cat "$WORK/first-setup")"
    once_more
    ;;
  daemon-long-list)
    # The daemon, set to run the hack after the last of the long list (its
    # -select takes no number that high), runs korvane.
    recorders maze korvane
    { long_list 0 && printf 'mode:\tone\nselected:\t5001\nlock:\tFalse\n'; } >"$WORK/.xscreensaver"
    setup
    start_display 640x480
    run_daemon
    : >"$WORK/ran"
    wait_until "the daemon did not start" daemon_activated
    wait_until "the daemon's hack 5002 is not korvane" ran_is "korvane --root"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: xscreensaver-setup $case_name"
