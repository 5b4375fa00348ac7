#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json (default: default, into
# build/), with optional CMake options after it; the configure output is shown
# only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --preset "$preset" "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build --preset "$preset"
