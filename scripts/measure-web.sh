#!/usr/bin/env bash
# The page's size, its frame step beside the native one and its first frame
# in headless Chromium (docs/performance.md, "In a browser"). Builds the
# default and the web presets first.
# Usage: scripts/measure-web.sh [LOADS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default > /dev/null
cmake --build build --target bench_step korvane-sim > /dev/null
cmake --preset web > /dev/null
NODE_PATH=/usr/share/nodejs cmake --build build-web > /dev/null
exec python3 scripts/measure-web.py build build-web "$@"
