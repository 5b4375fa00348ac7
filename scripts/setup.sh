#!/usr/bin/env bash
# Installs the missing Debian packages of the named lists: build
# (scripts/deps-build.txt, building and running on Linux) and test
# (scripts/deps-test.txt, what the tests add). With --print, lists them
# instead, one a line.
# Usage: scripts/setup.sh [--print] build [test]
set -euo pipefail
cd "$(dirname "$0")/.."
print=false
if [ "${1:-}" = --print ]; then
  print=true
  shift
fi
[ $# -gt 0 ] || { echo "usage: scripts/setup.sh [--print] build [test]" >&2; exit 2; }

missing=()
for list in "$@"; do
  [ -f "scripts/deps-$list.txt" ] || { echo "setup: no list $list (scripts/deps-$list.txt)" >&2; exit 2; }
  while read -r package; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done < "scripts/deps-$list.txt"
done

if $print; then
  [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
  exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # Packages of another architecture (wine32:i386) need it added first, once.
  for package in "${missing[@]}"; do
    arch="${package##*:}"
    [ "$arch" = "$package" ] && continue
    [ "$arch" = "$(dpkg --print-architecture)" ] && continue
    dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
  done
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi
