#!/usr/bin/env bash
# Makes the Debian package from a build folder (default build/) into its
# package/ folder, and checks what it holds: the hack where XScreenSaver looks
# for it, its settings, its manual, korvane on the path, and the libraries the
# program needs as dependencies. Install it with: sudo apt install ./korvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB -B "$PWD/package" >package.log 2>&1) || { cat "$dir/package.log"; exit 1; }
deb=$(ls "$dir"/package/korvane_*.deb)

fail() {
  echo "package: $*" >&2
  exit 1
}
contents=$(dpkg-deb -c "$deb")
for file in ./usr/libexec/xscreensaver/korvane ./usr/share/xscreensaver/config/korvane.xml \
  ./usr/share/man/man6/korvane.6.gz ./usr/lib/korvane/korvane-gtk.so \
  "./usr/bin/korvane -> ../libexec/xscreensaver/korvane"; do
  grep -qF " $file" <<<"$contents" || fail "$deb lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libgtk-3 libx11; do
  grep -q "$library" <<<"$depends" || fail "$deb does not depend on $library: $depends"
done
# The program as installed, through its link, without a display.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
version=$(DISPLAY='' WAYLAND_DISPLAY='' "$unpacked/usr/bin/korvane" --version) || fail "the packaged korvane does not run"
# The dialog's module found from there: without a display, the dialog has nothing to show on.
dialog=$(DISPLAY='' WAYLAND_DISPLAY='' "$unpacked/usr/bin/korvane" /c 2>&1 >/dev/null) && fail "the dialog ran without a display"
grep -q "no display" <<<"$dialog" || fail "the packaged dialog: $dialog"
zcat "$unpacked/usr/share/man/man6/korvane.6.gz" | grep -q "^\.TH KORVANE 6 .*${version#korvane }" ||
  fail "the manual is not of $version"
echo "package: $deb ($version)"
