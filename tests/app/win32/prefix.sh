#!/usr/bin/env bash
# prefix.sh setup|cleanup: the Wine prefix every test under Wine shares, booted
# once up front (the slow part of Wine's start) and removed at the end. Our
# stand-in PASSWORD.CPL (PASSWORD_CPL) goes into its system folder; without an
# answer file beside it, it does not load.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=-all WINEARCH=win32
case "$1" in
  setup)
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    # No display: the boot needs none, and its dialogs must not wait for anyone.
    DISPLAY='' wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: wineboot made no prefix" >&2; exit 1; }
    cp "${PASSWORD_CPL:?}" "$WINEPREFIX/drive_c/windows/system32/password.cpl"
    ;;
  cleanup)
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
esac
