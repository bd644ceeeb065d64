#!/usr/bin/env bash
# Checks the Debian package as a user would meet it: its manual pages (lint,
# and shown by man), its files, lintian, then install, use, uninstall, in a
# root of its own. Run after `cmake --workflow --preset deb`.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
build=build/deb
fail() { echo "FAIL: $*"; exit 1; }
version=$(sed -n 's/^project(sjdump VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$build/sjdump_${version}_amd64.deb
[ -f "$deb" ] || fail "no package at $deb"

echo "manual pages: mandoc -T lint, man -l"
# The Japanese page keeps a sentence on one source line, as a break inside
# Japanese text would show as a space: mandoc's note on lines of over 80
# bytes (a style note, below its warnings) is left out for it alone.
for checked in "$build/man/sjdump.1 style" "$build/man/ja/sjdump.1 warning"; do
    read -r page level <<<"$checked"
    lint=$(mandoc -T lint -W "$level" "$page" 2>&1) || fail "mandoc -T lint $page: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $page: $lint"
done
# Shown whole, without a warning from the formatter.
for shown in "C.UTF-8 $build/man/sjdump.1 NAME" "ja_JP.UTF-8 $build/man/ja/sjdump.1 名前"; do
    read -r lang page heading <<<"$shown"
    out=$(LC_ALL=$lang MANPAGER=cat man -l "$page" 2>"$build/man.err")
    [ ! -s "$build/man.err" ] || fail "man -l $page: $(cat "$build/man.err")"
    grep -q "^$heading" <<<"$out" || fail "man -l $page shows no $heading"
done

# At any width, no word is hyphenated, and messages and commands stay whole
# on one line, so that what is copied from the page works.
echo "manual pages at 60, 80 and 100 columns"
literals=("Argument Error!" "Input file is the output file" "SJDUMP_VIEW=text sjdump big.txt | less"
          "dpkg -s sjdump" 'cmd /c "sjdump memo.txt > memo-dump.txt"' "sjdump f >> f"
          "type memo-dump.txt" "shell:sendto" "chcp 932" "File: memo.txt  [Shift-JIS]"
          "Cannot write: No space left on device")
# groff's hyphen (U+2010), as bytes: no locale needed to read this line.
hyphen=$(printf '\342\200\220')
# The pages' example is the program's own output for the same file.
example=$(cd tests/fixtures && SJDUMP_VIEW=text "../../$build/sjdump" memo.txt | tr -d '\r')
# The lines of a page that are wider than a window of argv[1] columns.
too_wide='
import sys, unicodedata
for line in sys.stdin.read().splitlines():
    columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
    if columns > int(sys.argv[1]):
        print(f"{columns} columns: {line}")
'
for width in 60 80 100; do
    for shown in "C.UTF-8 $build/man/sjdump.1" "ja_JP.UTF-8 $build/man/ja/sjdump.1"; do
        read -r lang page <<<"$shown"
        out=$(LC_ALL=$lang MANWIDTH=$width MANPAGER=cat timeout 20 man -l "$page" 2>"$build/man.err") ||
            fail "man -l $page at $width columns"
        [ ! -s "$build/man.err" ] || fail "man -l $page at $width columns: $(cat "$build/man.err")"
        ! grep -qF -- "$hyphen" <<<"$out" || fail "$page is hyphenated at $width columns"
        for literal in "${literals[@]}"; do
            grep -qF -- "$literal" <<<"$out" || fail "$page breaks \"$literal\" at $width columns"
        done
        # Ragged right: no space stretched between two words.
        ! grep -qE '[a-z,;:]  +[a-z(]' <<<"$out" || fail "$page is justified at $width columns"
        # No opening bracket left at the end of a line.
        ! grep -qE '(（|「)$' <<<"$out" || fail "$page ends a line with an opening bracket at $width"
        # The example stands at the page's own indent of 7 columns, so that
        # each of its lines is there whole, as a pager shows the page.
        shifted=$(sed 's/^ \{7\}//' <<<"$out")
        while IFS= read -r line; do
            [ -z "$line" ] || grep -qxF -- "$line" <<<"$shifted" ||
                fail "$page's example lacks \"$line\" at $width columns"
        done <<<"$example"
        # No line is wider than the window, which would wrap it to the
        # margin (a Japanese character takes two columns).
        wide=$(python3 -c "$too_wide" "$width" <<<"$out")
        [ -z "$wide" ] || fail "$page is wider than $width columns:
$wide"
    done
done

echo "files in $deb"
expected="./usr/
./usr/bin/
./usr/bin/sjdump
./usr/share/
./usr/share/doc/
./usr/share/doc/sjdump/
./usr/share/doc/sjdump/README.md.gz
./usr/share/doc/sjdump/changelog.gz
./usr/share/doc/sjdump/copyright
./usr/share/man/
./usr/share/man/ja/
./usr/share/man/ja/man1/
./usr/share/man/ja/man1/sjdump.1.gz
./usr/share/man/man1/
./usr/share/man/man1/sjdump.1.gz"
listed=$(dpkg-deb -c "$deb" | awk '{print $6}')
[ "$listed" = "$expected" ] || fail "the package holds:
$listed"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no computed dependency on libc6"

echo "lintian"
lintian --allow-root --fail-on error,warning "$deb" || fail "lintian"

# Into a root of its own, with a package database of its own: the test
# leaves the machine's packages as they were, an sjdump installed before it
# included. (The root's database lacks libc6, which the machine has.)
echo "install, use, uninstall (in a root of the test's own)"
root=$(mktemp -d)
trap 'rm -rf "$root" "$root.err"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
before=$(dpkg -l 'sjdump' 2>/dev/null | grep '^ii' || true)
# As a user too (a hosted runner's): dpkg then needs to be told that no
# root is needed, and keeps its log in the root's place. Its errors are shown.
# dpkg looks for ldconfig and start-stop-daemon on the PATH, which for a
# user on Debian lacks the sbin folders.
as_user=()
[ "$(id -u)" = 0 ] || as_user=(--force-not-root --log=/dev/null)
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
# (It warns of the libc6 that this root lacks: its lines are shown only
# when it fails.)
dpkg "${as_user[@]}" --root="$root" --force-depends -i "$deb" >/dev/null 2>"$root.err" ||
    fail "dpkg -i: $(cat "$root.err")"
dpkg --root="$root" -s sjdump | grep -q "^Version: $version$" || fail "dpkg -s shows no version $version"
cmp <("$root/usr/bin/sjdump" tests/fixtures/sample.txt) <($build/sjdump tests/fixtures/sample.txt) ||
    fail "the installed sjdump dumps otherwise than the build"
export MANPATH=$root/usr/share/man
[ "$(man -w sjdump)" = "$root/usr/share/man/man1/sjdump.1.gz" ] || fail "man sjdump"
LC_ALL=ja_JP.UTF-8 MANPAGER=cat man sjdump 2>/dev/null | grep -q '^名前' || fail "LANG=ja_JP.UTF-8 man sjdump"
MANPAGER=cat man sjdump 2>/dev/null | grep -q '^NAME' || fail "man sjdump shows no page"
unset MANPATH
dpkg "${as_user[@]}" --root="$root" --purge sjdump >/dev/null 2>"$root.err" ||
    fail "dpkg --purge: $(cat "$root.err")"
! dpkg --root="$root" -s sjdump >/dev/null 2>&1 || fail "still installed"
for f in usr/bin/sjdump usr/share/doc/sjdump usr/share/man/man1/sjdump.1.gz \
         usr/share/man/ja/man1/sjdump.1.gz; do
    [ ! -e "$root/$f" ] || fail "$f is left after the package was removed"
done
[ "$(dpkg -l 'sjdump' 2>/dev/null | grep '^ii' || true)" = "$before" ] ||
    fail "the machine's own sjdump package changed"
echo "Debian package: ok ($(stat -c %s "$deb") bytes)"
