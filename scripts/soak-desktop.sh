#!/bin/sh
# The program is soak-desktop.py; this is the name the docs give it.
exec python3 "$(dirname "$0")/soak-desktop.py" "$@"
