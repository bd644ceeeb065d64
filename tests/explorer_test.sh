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
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
x86_64-w64-mingw32-g++ -municode -O2 -static "$here/fake_explorer.cpp" -o explorer.exe
cp explorer.exe launcher.exe
# Windows itself starts C:\Windows\Explorer.EXE.
cp explorer.exe Explorer.EXE
printf 'AB\r\n' > t.txt
winexe="Z:${exe//\//\\}"
failures=0

# Types a key once the prompt has stood on the screen for a second, unless
# sjdump ends first; says which in feeder.txt: "key" or "ended".
feed() {
    for _ in $(seq 300); do
        if [ -e elapsed.txt ]; then echo ended > feeder.txt; return; fi
        if grep -q -e 'continue \. \. \.' -e '続行するには' screen.txt 2>/dev/null; then
            sleep 1
            if [ -e elapsed.txt ]; then echo "ended at the prompt" > feeder.txt; return; fi
            echo key > feeder.txt
            printf x
            return
        fi
        sleep 0.1
    done
    echo "neither a prompt nor an end in 30 s" > feeder.txt
}

# run PARENT ARGS REDIRECT: starts sjdump from PARENT.exe (or PARENT, when
# it has an extension of its own) in a terminal. Sets
# fed (what feed did), ms (how long sjdump ran) and screen (what the
# terminal showed).
run() {
    rm -f elapsed.txt feeder.txt screen.txt
    local parent=$1
    [[ $parent == *.* ]] || parent=$parent.exe
    feed | timeout 60 script -qfc \
        "/usr/lib/wine/wine64 $parent '$winexe $2' $3" /dev/null > screen.txt || true
    fed=$(cat feeder.txt 2>/dev/null || echo none)
    ms=$(tr -d '\r\n' < elapsed.txt 2>/dev/null || echo none)
    screen=$(tr -d '\r' < screen.txt)
}

check() { # NAME CONDITION
    if eval "$2"; then
        echo "ok: $1"
    else
        echo "FAILED: $1 (sjdump ran $ms ms; $fed)"
        failures=$((failures + 1))
    fi
}

run explorer t.txt ""
check "from Explorer: the prompt" '[[ $screen == *"Press any key to continue . . ."* ]]'
check "from Explorer: waits for the key, and ends on it" '[ "$fed" = key ] && [ "$ms" != none ]'
check "from Explorer: the dump comes first" '[[ $screen == *" 41 42 0A"*"Press any key"* ]]'

run explorer "" ""
check "double-click: how to use it" '[[ $screen == *"Argument Error!"*"drag and drop one file onto sjdump.exe"* ]]'

run explorer "t.txt t.txt" ""
check "two files dropped: how to use it" '[[ $screen == *"Argument Error!"*"drag and drop one file onto sjdump.exe"*"Press any key"* ]]'

run Explorer.EXE t.txt ""
check "from Explorer.EXE: waits for the key" '[ "$fed" = key ] && [[ $screen == *"Press any key"* ]]'

run explorer t.txt "> out.txt"
check "from Explorer, output to a file: no wait" '[ "$fed" = ended ]'
check "from Explorer, output to a file: no prompt in it" '! grep -q "Press any" out.txt && grep -q "41 42 0A" out.txt'

run explorer t.txt "< t.txt"
check "from Explorer, input from a file: no wait" '[ "$fed" = ended ]'

run launcher t.txt ""
check "from another program: no prompt" '[[ $screen != *"Press any key"* ]]'
check "from another program: no wait" '[ "$fed" = ended ]'

LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 run explorer t.txt ""
check "Japanese system: Windows' own words" '[[ $screen == *"続行するには何かキーを押してください . . ."* ]]'

LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 run explorer "" ""
check "Japanese double-click: how to use it, in Japanese" '[[ $screen == *"ファイルを 1 つ sjdump.exe にドラッグ アンド ドロップするか"*"「sjdump ファイル名」と入力してください。"*"続行するには"* ]]'

exit $((failures > 0))
