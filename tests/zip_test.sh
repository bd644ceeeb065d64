#!/usr/bin/env bash
# zip_test.sh ZIP E2E_TESTS: the Windows zip holds exactly the program and
# its manual (UTF-8 with a byte order mark, CR LF, English and Japanese), and
# the program taken out of it runs a row of the end-to-end table under Wine.
set -euo pipefail
zip=$1 e2e=$2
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
en=$(grep -n -m1 '^NAME' "$manual" | cut -d: -f1)
ja=$(grep -n -m1 '^名前' "$manual" | cut -d: -f1)
[ -n "$en" ] && [ -n "$ja" ] || fail "the manual lacks a language"
((ja < en)) || fail "the Japanese half is not first"
grep -q '^WINDOWS' "$manual" && grep -q '^WINDOWS での使い方' "$manual" || fail "the manual lacks its WINDOWS sections"
"$e2e" --windows --gtest_filter='table/*road_example' -- /usr/lib/wine/wine64 "$dir/sjdump.exe"
