#!/usr/bin/env bash
# What scripts/run.sh would install on a machine that has none of the
# packages: what building and running need, and none of the tests' tools (no
# Wine, no MinGW-w64, no second architecture, no clang).
set -euo pipefail
cd "$(dirname "$0")/.."
fail() {
  echo "deps: $*" >&2
  exit 1
}
lists=$(sed -n 's|^scripts/setup\.sh ||p' scripts/run.sh)
[ -n "$lists" ] || fail "scripts/run.sh does not run scripts/setup.sh"
# dpkg-query reads this database instead of the machine's: nothing installed.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
touch "$empty/status"
export DPKG_ADMINDIR="$empty"

tests_only='wine|mingw|:i386|clang|emscripten|chromium'
# shellcheck disable=SC2086 # the lists are words
would=$(scripts/setup.sh --print $lists)
grep -qx cmake <<<"$would" || fail "scripts/run.sh would not install cmake: $would"
if extra=$(grep -E "$tests_only" <<<"$would"); then
  fail "scripts/run.sh would install the tests' tools: $(tr '\n' ' ' <<<"$extra")"
fi
# The names above are those of the tests' list.
everything=$(scripts/setup.sh --print build test)
for name in wine mingw :i386 clang emscripten chromium; do
  grep -q -- "$name" <<<"$everything" || fail "no $name in the tests' list: the check is stale"
done
echo "deps: scripts/run.sh installs $(wc -l <<<"$would") packages, none of the tests' tools"
