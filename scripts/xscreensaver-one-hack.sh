#!/usr/bin/env bash
# xscreensaver-one-hack.sh [VISUAL:] COMMAND...: prints an ~/.xscreensaver that
# makes the daemon run only that hack command (in a window of that visual, such
# as GL:), without lock, fades or splash, for tests and soaks that drive the
# daemon themselves.
set -euo pipefail
visual=''
if [[ ${1:-} == *: ]]; then
  visual="$1 "
  shift
fi
cat <<CONFIG
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
timeout: 0:30:00
programs: $visual"Korvane" $* \\n
CONFIG
