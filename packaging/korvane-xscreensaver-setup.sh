#!/usr/bin/env bash
# korvane-xscreensaver-setup: adds korvane to the hacks XScreenSaver runs and
# lists. The daemon and xscreensaver-settings list only the programs of its own
# resource file and of ~/.xscreensaver, and no package may edit either; this
# adds the one line to the user's ~/.xscreensaver, once, keeping the file as it
# was in ~/.xscreensaver.before-korvane, and has a running daemon read it again.
set -euo pipefail

ENTRY='				korvane --root				    \n'
# Where Debian keeps the daemon's own resources, with the programs it lists by default.
DEFAULTS=${KORVANE_XSCREENSAVER_DEFAULTS:-/etc/X11/app-defaults/XScreenSaver}

usage() {
  cat <<USAGE
usage: korvane-xscreensaver-setup
Adds "korvane --root" to the programs in ~/.xscreensaver, so that XScreenSaver
runs it and xscreensaver-settings lists it. Without that file the programs are
XScreenSaver's own list, with korvane at its end. A file that lists korvane
already is left as it is; else the file as it was is kept in
~/.xscreensaver.before-korvane. A running daemon is restarted to read the file.
USAGE
}

case "${1:-}" in
  -h | --help | -help)
    usage
    exit 0
    ;;
  "") ;;
  *)
    usage >&2
    exit 1
    ;;
esac

[ -n "${HOME:-}" ] || {
  echo "korvane-xscreensaver-setup: HOME is not set" >&2
  exit 1
}
file=$HOME/.xscreensaver
backup=$file.before-korvane

# programs_of FILE PREFIX: the lines of FILE's resource PREFIX"programs:", which
# go on while a line ends in a backslash.
programs_of() {
  awk -v start="^$2programs:" '
    inside || $0 ~ start { inside = 1; print; if ($0 !~ /\\$/) exit }
  ' "$1"
}

# listed: the programs of ~/.xscreensaver run korvane (after the marks an entry
# may begin with: "-" for a disabled one, a visual, a name in quotes).
listed() {
  programs_of "$file" "" | sed -e 's/^programs://' -e 's/\\n\\\?$//' |
    grep -Eq '^[[:space:]]*(-[[:space:]]*)?([A-Za-z]+:[[:space:]]*)?("[^"]*"[[:space:]]*)?([^[:space:]]*/)?korvane([[:space:]]|$)'
}

# with_entry: the programs on stdin, korvane's entry added as the last one.
with_entry() {
  # Through the environment: awk would read escapes in a -v value.
  ENTRY=$ENTRY awk '
    { lines[++n] = $0 }
    END {
      for (i = 1; i < n; ++i) print lines[i]
      last = lines[n]
      # The list ends with the last entry'"'"'s "\n"; an empty list ends after "programs:".
      if (last ~ /^programs:[[:space:]]*$/) print "programs:\t\t\t\t\t\t\t\t      \\"
      else print last "\\"
      print ENVIRON["ENTRY"]
    }
  '
}

if [ -e "$file" ] && listed; then
  echo "korvane-xscreensaver-setup: $file lists korvane already"
  exit 0
fi

new=$(mktemp "$file.XXXXXX")
trap 'rm -f "$new"' EXIT
if [ -e "$file" ] && [ -n "$(programs_of "$file" "")" ]; then
  # The entry goes after the list's last line; everything else stays as it is.
  LINES=$(programs_of "$file" "" | with_entry) awk '
    !done && (inside || /^programs:/) {
      inside = 1
      if ($0 !~ /\\$/) { print ENVIRON["LINES"]; done = 1; inside = 0 }
      next
    }
    { print }
  ' "$file" >"$new"
else
  [ -r "$DEFAULTS" ] || {
    echo "korvane-xscreensaver-setup: no $DEFAULTS to take XScreenSaver's own programs from" >&2
    exit 1
  }
  [ ! -e "$file" ] || cat "$file" >"$new"
  # The daemon's own list, as it writes it into the file.
  programs_of "$DEFAULTS" '\*' | sed '1s/^\*programs:/programs:/' | with_entry >>"$new"
fi

if [ -e "$file" ]; then
  cp -p "$file" "$backup"
  chmod --reference="$file" "$new"
  echo "korvane-xscreensaver-setup: the file as it was is $backup"
fi
mv "$new" "$file"
trap - EXIT
echo "korvane-xscreensaver-setup: korvane --root added to the programs in $file"

if command -v xscreensaver-command >/dev/null && xscreensaver-command -time >/dev/null 2>&1; then
  # Its answer may be lost as the daemon's window goes with the restart: no failure.
  xscreensaver-command -restart >/dev/null 2>&1 || true
  echo "korvane-xscreensaver-setup: the running daemon was asked to restart and read it"
fi
