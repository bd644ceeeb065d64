#!/usr/bin/env bash
# zip_test.sh ZIP E2E_TESTS: the Windows zip holds exactly the program and
# its manual, a Windows document (UTF-8 with a byte order mark, CR LF,
# Japanese then English, the Windows parts and no Unix ones), whose
# messages, example and values of SJDUMP_ENCODING are what the program taken
# out of the zip prints under Wine, and whose warning against cmd's > into
# the file dumped holds there; that program also runs a row of the
# end-to-end table.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
zip=$(realpath "$1") e2e=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$zip" ] || fail "no zip at $zip (cmake --workflow --preset windows)"
listed=$(cmake -E tar tf "$zip" | sort)
[ "$listed" = $'sjdump-manual.txt\nsjdump.exe' ] || fail "the zip holds:
$listed"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
(cd "$dir" && cmake -E tar xf "$zip")
manual=$dir/sjdump-manual.txt
[ "$(head -c 3 "$manual" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the manual has no byte order mark"
[ "$(grep -c $'\r$' "$manual")" = "$(wc -l <"$manual")" ] || fail "the manual's lines do not all end in CR LF"
text=$(tr -d '\r' <"$manual")
ja=$(grep -n -m1 '説明書（日本語）' <<<"$text" | cut -d: -f1)
en=$(grep -n -m1 'manual (English)' <<<"$text" | cut -d: -f1)
[ -n "$en" ] && [ -n "$ja" ] || fail "the manual lacks a language"
((ja < en)) || fail "the Japanese half is not first"
halves=("$(sed -n "1,$((en - 1))p" <<<"$text")" "$(sed -n "$en,\$p" <<<"$text")")

# What a Windows user needs, in both halves; nothing of Unix.
for part in '%ERRORLEVEL%' '$LASTEXITCODE' 'shell:sendto' 'その他のオプションを確認' 'Show more options' \
    'Unblock-File' 'Windows によって PC が保護されました' 'Windows protected your PC' '環境変数を編集' \
    'Edit environment variables for your account' 'Get-Content memo-dump.txt -Encoding 932' \
    'Get-Content memo-dump.txt -Encoding Default' 'cmd /c "sjdump memo.txt > memo-dump.txt"' \
    'ファイルは 1 回に 1 つだけ' 'One file at a time' 'Win32 の長いパスを有効にする' 'Enable Win32' \
    'アカウントの環境変数を編集' 'LongPathsEnabled' 'Unblock-File .\sjdump.exe' '.\sjdump memo.txt' \
    'sjdump.exe - ショートカット' 'sjdump.exe - Shortcut' '新しいテキスト ドキュメント.txt' \
    'SJDUMP_VIEW' '■ アンインストール' '== Uninstalling' 'ショートカットをここに作成' 'Create shortcuts here' \
    '%USERPROFILE%\sjdump' 'setx SJDUMP_COLOR never' 'NO_COLOR'; do
    grep -qF -- "$part" <<<"$text" || fail "the manual lacks \"$part\""
done
[ "$(grep -cx '    chcp 932' <<<"$text")" -ge 2 ] || fail "chcp 932 is not on a line of its own in both halves"
for unix in dpkg SIGPIPE iconv '(1)' 'man ' /usr/ Linux; do
    ! grep -qF -- "$unix" <<<"$text" || fail "the manual speaks of \"$unix\", which is Unix's"
done
# Ragged and narrow: no line over 80 columns (a Japanese character takes two).
wide=$(tail -c +4 <<<"$text" | python3 -c '
import sys, unicodedata
for line in sys.stdin.read().split("\n"):
    width = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
    if width > 80: print(width, line)')
[ -z "$wide" ] || fail "lines of over 80 columns: $wide"

# The manual's messages and example are the program's own output.
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$dir" "$work"' EXIT
cp "$here/fixtures/memo.txt" "$work/"
cd "$work"
shown() { # the program's output or error, lines as the manual indents them
    iconv -f CP932 -t UTF-8 | tr -d '\r' | sed '/^$/d; s/^/    /'
}
shown_text() { # the same, for the view, which a console shows
    tr -d '\r' | sed '/^$/d; s/^/    /'
}
check_shown() { # WHAT OUTPUT
    while IFS= read -r line; do
        [ "$(grep -cxF -- "$line" <<<"$text")" -ge 2 ] || fail "$1: the manual lacks \"$line\" in both halves"
    done <<<"$2"
}
check_shown "no argument" "$("$wine" "$dir/sjdump.exe" </dev/null | shown)"
check_shown "the example" "$(SJDUMP_VIEW=text "$wine" "$dir/sjdump.exe" memo.txt </dev/null | shown_text)"
check_shown "a missing file" "$(cd "$work" && mkdir -p empty && cd empty && "$wine" "$dir/sjdump.exe" memo.txt </dev/null | shown)"
winexe="Z:${dir//\//\\}\\sjdump.exe"
check_shown "a dump into its own input" "$("$wine" cmd /c "$winexe memo.txt >> memo.txt" 2>&1 >/dev/null </dev/null | shown)"
check_shown "a full disk" "$("$wine" "$dir/sjdump.exe" memo.txt 2>&1 >/dev/full </dev/null | shown)"
cmp -s memo.txt "$here/fixtures/memo.txt" || fail "the dump into its own input changed it"
check_shown "a value not taken" "$(SJDUMP_VIEW=texte "$wine" "$dir/sjdump.exe" memo.txt 2>&1 >/dev/null </dev/null | shown)"

# Every value that the program says SJDUMP_ENCODING takes is named in both
# halves.
takes=$(SJDUMP_ENCODING=none "$wine" "$dir/sjdump.exe" memo.txt 2>&1 >/dev/null </dev/null |
    tr -d '\r' | sed -n 's/^SJDUMP_ENCODING ignored: it takes //p')
[ -n "$takes" ] || fail "the program did not say which values SJDUMP_ENCODING takes"
for value in $(sed 's/,//g; s/ or / /' <<<"$takes"); do
    for half in "${halves[@]}"; do
        grep -qwF -- "$value" <<<"$half" || fail "a half of the manual does not name \"$value\", a value of SJDUMP_ENCODING"
    done
done

# cmd's > empties the file it names before the program starts: the
# manual's warning shows, after its command in both halves, the message
# that the program then prints, and the file is empty indeed.
mkdir emptied && cp "$here/fixtures/memo.txt" emptied/
said=$(cd emptied && "$wine" cmd /c "$winexe memo.txt > memo.txt" 2>&1 >/dev/null </dev/null | shown || true)
[ -n "$said" ] || fail "cmd's > into the file dumped printed no message"
[ ! -s emptied/memo.txt ] || fail "cmd's > into the file dumped left it as it was: the manual's warning is wrong"
warned=$(awk '$0 == "    sjdump memo.txt > memo.txt" { after = 1; next }
    after && /^    [^ ]/ { print; after = 0 }' <<<"$text")
[ "$warned" = "$said"$'\n'"$said" ] || fail "the manual's warning against > does not show in both halves what the program says:
$said
(the manual shows: $warned)"

"$e2e" --windows --gtest_filter='table/*road_example' -- "$wine" "$dir/sjdump.exe"
