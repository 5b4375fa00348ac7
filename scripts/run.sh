#!/usr/bin/env bash
# Installs what building and running need (not the tests' tools, see
# scripts/setup.sh), builds, and starts the saver full screen.
# Arguments go to the saver (/c configure, /p <window id> preview, /s run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
scripts/build.sh
exec build/app/korvane "$@"
