#!/usr/bin/env bash
# Fails, listing them, when tracked C++ files differ from what clang-format
# makes of them with the root .clang-format. To format them all:
#   git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format-14}"
command -v "$format" >/dev/null || { echo "$format is missing (scripts/setup.sh build test installs it)" >&2; exit 2; }

unformatted=()
while IFS= read -r -d '' file; do
  "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not formatted (run: $format -i FILE...):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "format: ${format} agrees with every tracked .cpp and .h"
