#!/usr/bin/env bash
# Makes the package of a build folder and checks what it holds.
# From a Linux build (default build/): the Debian package in its package/
# folder, with the hack where XScreenSaver looks for it, its settings, its
# manuals, korvane and korvane-xscreensaver-setup on the path, the dialog's
# module, the copyright file and the changelog, the libraries the program
# needs and a Hangul font as dependencies, its true size, and nothing lintian
# calls an error or a warning. Install it with: sudo apt install ./build/package/korvane_*.deb
# From the Windows build (build-win32/): korvane-<version>-win32.zip in that
# folder, with korvane.scr stripped of its debug information, a read-me and
# the licences.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build}")

fail() {
  echo "package: $*" >&2
  exit 1
}
# Runs CPack with GENERATOR in the build folder, its output into OUT.
cpack_into() {
  (cd "$dir" && cpack -G "$1" -B "$2" >package.log 2>&1) || { cat "$dir/package.log"; exit 1; }
}

make_deb() {
  command -v lintian >/dev/null || fail "no lintian to check the package (scripts/setup.sh build test)"
  rm -rf "$dir/package"
  cpack_into DEB "$dir/package"
  local deb
  deb=$(ls "$dir"/package/korvane_*.deb)

  local contents modules
  contents=$(dpkg-deb -c "$deb")
  modules="./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/korvane"
  for file in ./usr/libexec/xscreensaver/korvane ./usr/share/xscreensaver/config/korvane.xml \
    ./usr/share/man/man6/korvane.6.gz "$modules/korvane-gtk.so" "$modules/korvane-glx.so" \
    ./usr/share/doc/korvane/copyright ./usr/share/doc/korvane/changelog.gz "./usr/bin/korvane -> ../libexec/xscreensaver/korvane" \
    "./usr/bin/korvane-xscreensaver-setup -> ../libexec/xscreensaver/korvane" \
    ./usr/share/man/man1/korvane-xscreensaver-setup.1.gz; do
    grep -qF " $file" <<<"$contents" || fail "$deb lacks $file"
  done
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libgtk-3 libx11 libxkbcommon0 libgl1; do
    grep -q "$library" <<<"$depends" || fail "$deb does not depend on $library: $depends"
  done
  # Nothing of ours links SDL any more; its sound and bus libraries came with it.
  ! grep -q libsdl2 <<<"$depends" || fail "$deb still depends on SDL: $depends"
  # The dialog's labels are Hangul, drawn by GTK in a system font.
  grep -qF "fonts-nanum | fonts-noto-cjk | fonts-unfonts-core" <<<"$depends" ||
    fail "$deb does not depend on a Hangul font: $depends"
  # Between the files' bytes and that with a KiB more for each entry.
  local size bounds
  size=$(dpkg-deb -f "$deb" Installed-Size)
  bounds=$(awk '$1 ~ /^-/ { bytes += $3 } { entries++ } END { print int(bytes / 1024), int(bytes / 1024) + entries }' \
    <<<"$contents")
  read -r low high <<<"$bounds"
  [ "$size" -ge "$low" ] && [ "$size" -le "$high" ] ||
    fail "$deb says Installed-Size $size KiB for files of $low KiB in $(wc -l <<<"$contents") entries"
  # Errors and warnings, and the hardening and stripping this package is
  # built with, which lintian tells only as information.
  local report
  report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || fail "lintian: $report"
  if grep -E 'hardening-|binary-has-unneeded-section' <<<"$report"; then
    fail "$deb is not built hardened and stripped as Debian builds"
  fi

  # The program as installed, through its link, without a display.
  local version dialog
  dpkg-deb -x "$deb" "$unpacked"
  version=$(DISPLAY='' WAYLAND_DISPLAY='' "$unpacked/usr/bin/korvane" --version) || fail "the packaged korvane does not run"
  # Under the set-up's name the program is the set-up.
  "$unpacked/usr/bin/korvane-xscreensaver-setup" --help | grep -q "^usage: korvane-xscreensaver-setup" ||
    fail "the packaged korvane-xscreensaver-setup is not the set-up"
  # The dialog's module found from there: without a display, the dialog has nothing to show on.
  dialog=$(DISPLAY='' WAYLAND_DISPLAY='' "$unpacked/usr/bin/korvane" /c 2>&1 >/dev/null) && fail "the dialog ran without a display"
  grep -q "no display" <<<"$dialog" || fail "the packaged dialog: $dialog"
  zcat "$unpacked/usr/share/man/man6/korvane.6.gz" | grep -q "^\.TH KORVANE 6 .*${version#korvane }" ||
    fail "the manual is not of $version"
  zcat "$unpacked/usr/share/doc/korvane/changelog.gz" | sed -n 1p | grep -qF "korvane (${version#korvane })" ||
    fail "the changelog's last entry is not $version"
  for licence in Expat OFL-1.1; do
    grep -qx "License: $licence" "$unpacked/usr/share/doc/korvane/copyright" || fail "the copyright file lacks $licence"
  done
  echo "package: $deb ($version, $size KiB, lintian clean of errors and warnings)"
}

make_zip() {
  local version name
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
  name="korvane-$version-win32"
  rm -rf "$dir/$name.zip" "$dir/_CPack_Packages"
  cpack_into ZIP "$dir"
  [ -f "$dir/$name.zip" ] || fail "cpack made no $dir/$name.zip"

  (cd "$unpacked" && cmake -E tar xf "$dir/$name.zip")
  for file in korvane.scr README.txt LICENSE.txt NanumGothic-OFL.txt; do
    [ -f "$unpacked/$name/$file" ] || fail "$name.zip lacks $name/$file"
  done
  cmp -s "$unpacked/$name/korvane.scr" "$dir/app/korvane.scr" || fail "$name.zip's korvane.scr is not the build's"
  # Without its debug information, which stays beside the build's copy.
  local objdump sections
  objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$dir/CMakeCache.txt")
  sections=$("$objdump" -h "$unpacked/$name/korvane.scr")
  grep -q ' \.debug_' <<<"$sections" && fail "$name.zip's korvane.scr keeps its debug information"
  grep -q ' \.gnu_debuglink ' <<<"$sections" || fail "$name.zip's korvane.scr has no link to its debug information"
  "$objdump" -h "$dir/app/korvane.scr.debug" | grep -q ' \.debug_info ' ||
    fail "no debug information in $dir/app/korvane.scr.debug"
  # The read-me as a Windows text file, in UTF-8 that Notepad takes for it
  # (the Hangul of the dialog), with what a user needs to know.
  local readme="$unpacked/$name/README.txt"
  grep -q $'\r$' "$readme" || fail "README.txt is not a Windows text file"
  grep -q "^"$'\xef\xbb\xbf'"KORVANE $version for Windows" "$readme" ||
    fail "README.txt is not of $version, after a byte-order mark"
  for step in "Windows versions" Install Configure "The speed dialog" "Where the setting is kept" Test \
    "Several monitors" Uninstall; do
    grep -q "^$step"$'\r$' "$readme" || fail "README.txt has no part $step"
  done
  # The setting where the program keeps it (shell/SpeedStore.h, in C's escapes).
  local key value
  key=$(sed -n 's/.*SpeedKey = "\(.*\)";$/\1/p' shell/SpeedStore.h | sed 's/\\\\/\\/g')
  value=$(sed -n 's/.*SpeedValueName = "\(.*\)";$/\1/p' shell/SpeedStore.h)
  grep -qF "reg delete \"HKCU\\$key\" /v $value /f" "$readme" ||
    fail "README.txt does not tell how to remove HKCU\\$key, value $value"
  echo "package: $dir/$name.zip (korvane.scr of $(($(stat -c %s "$unpacked/$name/korvane.scr") / 1024)) KiB)"
}

# Where the package is unpacked to be checked.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
if [ -f "$dir/app/korvane.scr" ]; then
  make_zip
elif [ -f "$dir/app/korvane" ]; then
  make_deb
else
  fail "$dir holds no built korvane: build first (scripts/build.sh, or scripts/build.sh win32)"
fi
