#!/usr/bin/env bash
# Runs shellcheck on every tracked shell script, with the tree's .shellcheckrc.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v shellcheck >/dev/null || { echo "shellcheck is missing (scripts/setup.sh build test installs it)" >&2; exit 2; }
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck "${scripts[@]}"
echo "shell: shellcheck finds nothing in ${#scripts[@]} scripts"
