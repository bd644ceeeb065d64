#!/usr/bin/env bash
# Runs Windows programs under Wine, for the tests.
#   wine.sh start EXE   create the prefix if needed, keep a server running,
#                       and make one warm-up run of EXE
#   wine.sh stop        stop the server
#   wine.sh run PROGRAM [ARGS...]
#                       one Windows program (the Windows build's emulator)
#   wine.sh e2e EXE E2E_TESTS [ARGS...]
#                       the Linux runner's end-to-end tests against EXE,
#                       from start to stop, in both locales: Japanese, and
#                       C, where Wine's ANSI code page is 1252
# The prefix is build/wine-prefix unless WINEPREFIX is set (ctest gives each
# build tree a prefix of its own). The locale is the caller's LC_ALL (ctest
# sets it in each test's environment), ja_JP.UTF-8 where it is not set. A
# prefix serves one run at a time: start and stop kill its server, and every
# program of another run on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix} WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=mscoree,mshtml=
locale=${LC_ALL:-ja_JP.UTF-8}

case "$1" in
run)
    shift
    LANG=$locale LC_ALL=$locale exec /usr/lib/wine/wine64 "$@"
    ;;
e2e)
    exe=$2 e2e=$3
    shift 3
    # Another e2e run on this prefix waits for this one to end. Only this
    # shell holds the lock: a server left running by a killed run must not
    # keep it.
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX/sjdump-e2e.lock"
    flock -n 9 || { echo "waiting for another end-to-end run on $WINEPREFIX"; flock 9; }
    bash "$0" start "$exe" 9>&-
    status=0
    for each in ja_JP.UTF-8 C.UTF-8; do
        echo "== the end-to-end tests under $each"
        LANG=$each LC_ALL=$each "$e2e" --windows "$@" -- /usr/lib/wine/wine64 "$exe" 9>&- ||
            status=$?
    done
    bash "$0" stop 9>&-
    exit "$status"
    ;;
esac
export LANG=$locale LC_ALL=$locale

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
    echo "usage: wine.sh start EXE | stop | run PROGRAM [ARGS...] | e2e EXE E2E_TESTS [ARGS...]" >&2
    exit 2
    ;;
esac
