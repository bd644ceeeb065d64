#!/usr/bin/env bash
# Starts and stops the Wine server that the Windows end-to-end tests use.
#   wine.sh start EXE   create the prefix if needed, keep a server running,
#                       and make one warm-up run of EXE
#   wine.sh stop        stop the server
# WINEPREFIX, WINEDEBUG and the locale come from the environment.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEPREFIX

case "$1" in
start)
    exe=$2
    [ -f "$exe" ] || { echo "no Windows program at $exe (cmake --workflow --preset windows)"; exit 1; }
    [ -x /usr/lib/wine/wine64 ] || { echo "Wine is missing (/usr/lib/wine/wine64)"; exit 1; }
    locale -a | grep -qi '^ja_JP.utf-\?8$' || { echo "the ja_JP.UTF-8 locale is missing"; exit 1; }
    mkdir -p "$WINEPREFIX"
    # A server left by an earlier run may be on its way out: wait for it.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's helper processes inherit the first run's standard streams and
    # would hold a test's captured output open: make that run on /dev/null.
    /usr/lib/wine/wine64 "$exe" </dev/null >/dev/null 2>&1 || true
    out=$(/usr/lib/wine/wine64 "$exe" </dev/null 2>&1 || true)
    [ "$out" = "Argument Error!" ] || { echo "the Windows program did not run under Wine: '$out'"; exit 1; }
    ;;
stop)
    wineserver -k || true
    ;;
*)
    echo "usage: wine.sh start EXE | stop" >&2
    exit 2
    ;;
esac
