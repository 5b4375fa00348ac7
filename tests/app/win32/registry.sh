#!/usr/bin/env bash
# The registry file against the registry editor itself (Wine's regedit), both
# ways: what the editor exports sets the Linux scene's speed, and what the
# Linux program writes imports into the editor's registry with nothing lost.
# Argument: the case. Needs LINUX_SIM and LINUX_REGISTRY_PROBE (the dialog's
# write) from the Linux build.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
: "${LINUX_SIM:?}" "${LINUX_REGISTRY_PROBE:?}"
# The editor's import and export open no window.
unset DISPLAY
FIXTURES="$(dirname "$0")/../../data/registry"
KEY='HKEY_CURRENT_USER\Software\Velthorn'

# export_key FILE: the key as the editor exports it.
export_key() {
  rm -f "$1"
  wine regedit /E "$(windows_path "$1")" "$KEY" || fail "regedit /E failed"
  [ -s "$1" ] || fail "regedit /E wrote nothing"
}

# import_file FILE: the editor's silent import, into a registry without the key.
import_file() {
  forget_speed
  wine regedit /S "$(windows_path "$1")" || fail "regedit /S failed"
}

# first_bytes FILE N: its first N bytes in hex.
first_bytes() {
  od -An -tx1 -N"$2" "$1" | tr -d ' \n'
}

# sim_speed_level: the SpeedLevel the Linux scene starts at, from $KORVANE_REGISTRY.
sim_speed_level() {
  "$LINUX_SIM" --frames 0 --trace "$WORK/frame0.jsonl" || fail "the Linux simulator failed"
  grep -o '"SpeedLevel":[0-9]*' "$WORK/frame0.jsonl" | head -n 1 | cut -d: -f2
}

# A key as a user keeps it: the speed beside text beyond ASCII and a subkey.
fill_key() {
  forget_speed
  store_speed "$1"
  wine reg add 'HKCU\Software\Velthorn' /v Name /t REG_SZ /d 'café 느림' /f >/dev/null
  wine reg add 'HKCU\Software\Velthorn\Sub' /v Blob /t REG_BINARY /d 0102ff /f >/dev/null
}

case "$1" in
  export-reads)
    for speed in 0 2 5; do
      fill_key "$speed"
      export_key "$KORVANE_REGISTRY"
      [ "$(first_bytes "$KORVANE_REGISTRY" 2)" = fffe ] || fail "the export is not UTF-16 with a byte-order mark"
      level=$(sim_speed_level)
      [ "$level" = $((speed + 1)) ] || fail "speed $speed exported: SpeedLevel $level"
    done
    ;;
  our-file-imports)
    # A file of the program's own, new (UTF-8).
    rm -f "$KORVANE_REGISTRY"
    "$LINUX_REGISTRY_PROBE" store 2 || fail "the Linux write failed"
    import_file "$KORVANE_REGISTRY"
    [ "$(stored_speed)" = 0x2 ] || fail "our new file imported as speed $(stored_speed)"

    # The editor's export, the speed changed by the program: still UTF-16 with
    # CRLF, and imported and exported again it is the file the program wrote.
    fill_key 5
    export_key "$WORK/exported.reg"
    cp "$WORK/exported.reg" "$KORVANE_REGISTRY"
    "$LINUX_REGISTRY_PROBE" store 1 || fail "the Linux write failed"
    [ "$(first_bytes "$KORVANE_REGISTRY" 2)" = fffe ] || fail "the write did not keep UTF-16"
    ! cmp -s "$KORVANE_REGISTRY" "$WORK/exported.reg" || fail "the write changed nothing"
    wine reg delete 'HKCU\Software\Velthorn' /f >/dev/null
    import_file "$KORVANE_REGISTRY"
    [ "$(stored_speed)" = 0x1 ] || fail "our UTF-16 file imported as speed $(stored_speed)"
    export_key "$WORK/again.reg"
    cmp "$WORK/again.reg" "$KORVANE_REGISTRY" || fail "the editor's export of our file differs from it"
    ;;
  eight-bit-imports)
    # A REGEDIT4 file in Windows-1252: the scene reads its speed, the
    # program's write keeps it 8-bit, and the editor imports the result with
    # its text as the program reads it.
    cp "$FIXTURES/regedit4.reg" "$KORVANE_REGISTRY"
    [ "$(sim_speed_level)" = 3 ] || fail "speed 2 in REGEDIT4: SpeedLevel $(sim_speed_level)"
    "$LINUX_REGISTRY_PROBE" store 4 || fail "the Linux write failed"
    # "REGEDIT4" and CRLF.
    [ "$(first_bytes "$KORVANE_REGISTRY" 10)" = 52454745444954340d0a ] ||
      fail "the write did not keep the REGEDIT4 header and CRLF"
    [ "$(tr -d '\000' <"$KORVANE_REGISTRY" | wc -c)" = "$(wc -c <"$KORVANE_REGISTRY")" ] || fail "the write made it UTF-16"
    import_file "$KORVANE_REGISTRY"
    [ "$(stored_speed)" = 0x4 ] || fail "our REGEDIT4 file imported as speed $(stored_speed)"
    export_key "$WORK/again.reg"
    iconv -f UTF-16LE -t UTF-8 "$WORK/again.reg" | tr -d '\r' >"$WORK/again.txt"
    grep -qx '"Name"="café €"' "$WORK/again.txt" || fail "the 8-bit text came through as: $(grep Name "$WORK/again.txt")"
    # The expandable string in 8-bit hex, as UTF-16 the same as in the editor's own export.
    iconv -f UTF-16LE -t UTF-8 "$FIXTURES/wine-export.reg" | tr -d '\r' | grep -A1 '^"Path"' >"$WORK/path-expected"
    grep -A1 '^"Path"' "$WORK/again.txt" | cmp -s - "$WORK/path-expected" ||
      fail "the 8-bit hex string came through as: $(grep -A1 '^"Path"' "$WORK/again.txt")"
    ;;
  *) fail "unknown case $1" ;;
esac
echo "ok: registry $1"
