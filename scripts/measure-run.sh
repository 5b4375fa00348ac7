#!/bin/sh
# The program is measure-run.py; this is the name the docs give it.
exec python3 "$(dirname "$0")/measure-run.py" "$@"
