#!/usr/bin/env bash
# Serves the page (build-web/web/, made by `cmake --workflow --preset web`) on
# localhost, for a browser: http://127.0.0.1:PORT/ (PORT 8000 unless given).
# Usage: scripts/serve-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
site=build-web/web
[ -f "$site/index.html" ] || { echo "serve-web: no $site/index.html: run cmake --workflow --preset web first" >&2; exit 1; }
port="${1:-8000}"
echo "serve-web: http://127.0.0.1:$port/ (Ctrl+C ends it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
