#!/usr/bin/env bash
# xscreensaver-one-hack.sh COMMAND...: prints an ~/.xscreensaver that makes the
# daemon run only that hack command, without lock, fades or splash, for tests
# and soaks that drive the daemon themselves.
set -euo pipefail
cat <<CONFIG
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
timeout: 0:30:00
programs: "Korvane" $* \\n
CONFIG
