#!/usr/bin/env bash
# Starts and stops the Wine server that the Windows end-to-end tests use.
#   wine.sh start EXE   create the prefix if needed, keep a server running,
#                       and make one warm-up run of EXE
#   wine.sh stop        stop the server
#   wine.sh e2e EXE E2E_TESTS [ARGS...]
#                       the end-to-end tests against EXE, from start to stop,
#                       in the environment that ctest gives them (a prefix in
#                       build/wine-prefix unless WINEPREFIX is set)
# For start and stop, WINEPREFIX, WINEDEBUG and the locale come from the
# environment.
set -euo pipefail
if [ "$1" = e2e ]; then
    export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-prefix} WINEDEBUG=-all
    export WINEDLLOVERRIDES=mscoree,mshtml= LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    exe=$2 e2e=$3
    shift 3
    bash "$0" start "$exe"
    status=0
    "$e2e" --windows "$@" -- /usr/lib/wine/wine64 "$exe" || status=$?
    bash "$0" stop
    exit "$status"
fi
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
    echo "usage: wine.sh start EXE | stop | e2e EXE E2E_TESTS [ARGS...]" >&2
    exit 2
    ;;
esac
