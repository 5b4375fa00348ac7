#!/usr/bin/env bash
# The layers as rules on includes (the build enforces our own headers; this
# also covers the system's): the core includes only the C++ standard library,
# a backend never includes the core above it or another backend.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    failed=1
  fi
}

core=$(git ls-files 'starfield/*' 'scene/*' 'shell/*' 'platform/*.h' 'platform/*.cpp' 'platform/dgc/*' 'platform/vcl/*' |
  grep -E '\.(h|cpp)$' | grep -v -E '^platform/(linux|wayland|win32|headless|idle)/')
# Standard headers have no extension and no folder: <vector>, <cstdint>. The
# compiler's own intrinsics (<immintrin.h>) belong to no system or toolkit, and
# only the file of the AVX-512 loops takes them.
report "the core includes a system or toolkit header" \
  "$(echo "$core" | xargs grep -n -H -E '^\s*#\s*include\s*<[^>]*[./][^>]*>' |
    grep -v -E '^platform/PageImageAvx512\.cpp:[0-9]+:#include <immintrin\.h>$' || true)"

for backend in linux wayland win32 headless; do
  others=$(echo linux wayland win32 headless | tr ' ' '\n' | grep -v -x "$backend" | paste -sd'|')
  report "platform/$backend includes the core above it or another backend" \
    "$(git ls-files "platform/$backend/*" | xargs grep -n -E "#\s*include \"(scene|shell|starfield|resources|app|platform/(dgc|vcl|$others))/" || true)"
done

# The idle watcher (its logic and its module) sees the seams and what the
# window systems share (platform/posix), no other backend.
report "platform/idle includes the core above it or another backend" \
  "$(git ls-files 'platform/idle/*' | xargs grep -n -E '#\s*include "(scene|shell|starfield|resources|app|platform/(dgc|vcl|linux|x11|wayland|gtk|win32|headless|web))/' || true)"

exit $failed
