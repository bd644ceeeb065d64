#!/usr/bin/env bash
# explorer_test.sh EXE: the Windows program started as Explorer starts it
# waits for a key, with its prompt on the console; started by any other
# program, or with its output redirected, it never waits. Runs under Wine,
# in a terminal made by script(1), with a stand-in for explorer.exe.
# WINEPREFIX and WINEDEBUG come from the environment; the locale is English
# but for the Japanese case.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
x86_64-w64-mingw32-g++ -municode -O2 -static "$(dirname "$0")/fake_explorer.cpp" -o explorer.exe
cp explorer.exe launcher.exe
printf 'AB\r\n' > t.txt
winexe="Z:${exe//\//\\}"
failures=0

# run PARENT ARGS REDIRECT: starts sjdump from PARENT in a terminal; a key
# comes after 2 s. Sets ms (how long sjdump ran) and screen (what the
# terminal showed).
run() {
    rm -f elapsed.txt
    (sleep 2; printf 'x') | timeout 30 script -qc \
        "/usr/lib/wine/wine64 $1.exe '$winexe $2' $3" /dev/null > screen.txt || true
    ms=$(tr -d '\r\n' < elapsed.txt)
    screen=$(tr -d '\r' < screen.txt)
}

check() { # NAME CONDITION
    if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1 (ran $ms ms)"; failures=$((failures + 1)); fi
}

run explorer t.txt ""
check "from Explorer: the prompt" '[[ $screen == *"Press any key to continue . . ."* ]]'
check "from Explorer: waits for the key" '((ms >= 1500))'
check "from Explorer: the dump comes first" '[[ $screen == *" 41 42 0A"*"Press any key"* ]]'

run explorer "" ""
check "double-click: how to use it" '[[ $screen == *"Argument Error!"*"drop a file onto sjdump.exe"* ]]'

run explorer t.txt "> out.txt"
check "from Explorer, output to a file: no wait" '((ms < 1500))'
check "from Explorer, output to a file: no prompt in it" '! grep -q "Press any" out.txt && grep -q "41 42 0A" out.txt'

run launcher t.txt ""
check "from another program: no prompt" '[[ $screen != *"Press any key"* ]]'
check "from another program: no wait" '((ms < 1500))'

LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 run explorer t.txt ""
check "Japanese system: Windows' own words" '[[ $screen == *"続行するには何かキーを押してください . . ."* ]]'

exit $((failures > 0))
