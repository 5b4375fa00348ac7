#!/usr/bin/env bash
# The layers as rules on includes (the build enforces our own headers; this
# also covers the system's): the core includes only the C++ standard library,
# a backend never includes the core above it or another backend, but for the
# POSIX layer that the Linux window systems and the dialog stand on.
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

# Each backend with the backends it stands on; a new one needs only its row here.
backends="posix: x11:posix gtk:posix wayland:posix idle:posix win32: web: headless:"
names=$(for row in $backends; do echo "${row%%:*}"; done)

core=$(git ls-files 'starfield/*' 'scene/*' 'shell/*' 'platform/*.h' 'platform/*.cpp' 'platform/dgc/*' 'platform/vcl/*' |
  grep -E '\.(h|cpp)$' | grep -v -E "^platform/($(paste -sd'|' <<<"$names"))/")
# Standard headers have no extension and no folder: <vector>, <cstdint>. The
# compiler's own intrinsics (<immintrin.h>) belong to no system or toolkit, and
# only the file of the AVX-512 loops takes them.
report "the core includes a system or toolkit header" \
  "$(echo "$core" | xargs grep -n -H -E '^\s*#\s*include\s*<[^>]*[./][^>]*>' |
    grep -v -E '^platform/PageImageAvx512\.cpp:[0-9]+:#include <immintrin\.h>$' || true)"

for row in $backends; do
  backend=${row%%:*}
  below=${row#*:}
  others=$(echo "$names" | grep -v -x -e "$backend" ${below:+-e "$below"} | paste -sd'|')
  report "platform/$backend includes the core above it or another backend" \
    "$(git ls-files "platform/$backend/*" | xargs grep -n -E "#\s*include \"(scene|shell|starfield|resources|app|platform/(dgc|vcl|$others))/" || true)"
done

report "platform/posix includes a window system's or toolkit's header" \
  "$(git ls-files 'platform/posix/*' | xargs grep -n -E '#\s*include\s*<(X11|GL|gtk|glib|wayland|xkbcommon)' || true)"

exit $failed
