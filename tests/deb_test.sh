#!/usr/bin/env bash
# Checks the Debian package as a user would meet it: its manual pages (lint,
# and shown by man), its files, lintian, then install, use, uninstall.
# Needs root (dpkg -i); run after `cmake --workflow --preset deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/deb
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
version=$(sed -n 's/^project(sjdump VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$build/sjdump_${version}_amd64.deb
[ -f "$deb" ] || fail "no package at $deb"

echo "manual pages: mandoc -T lint, man -l"
for page in $build/man/sjdump.1 $build/man/ja/sjdump.1; do
    lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint $page: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $page: $lint"
done
# Shown whole, without a warning from the formatter.
for shown in "C.UTF-8 $build/man/sjdump.1 NAME" "ja_JP.UTF-8 $build/man/ja/sjdump.1 名前"; do
    read -r lang page heading <<<"$shown"
    out=$(LANG=$lang MANPAGER=cat man -l "$page" 2>"$build/man.err")
    [ ! -s "$build/man.err" ] || fail "man -l $page: $(cat "$build/man.err")"
    grep -q "^$heading" <<<"$out" || fail "man -l $page shows no $heading"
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

echo "install, use, uninstall"
dpkg -i "$deb" >/dev/null
[ "$(command -v sjdump)" = /usr/bin/sjdump ] || fail "sjdump is not /usr/bin/sjdump"
cmp <(sjdump tests/fixtures/sample.txt) <($build/sjdump tests/fixtures/sample.txt) ||
    fail "the installed sjdump dumps otherwise than the build"
[ "$(man -w sjdump)" = /usr/share/man/man1/sjdump.1.gz ] || fail "man sjdump"
LANG=ja_JP.UTF-8 MANPAGER=cat man sjdump 2>/dev/null | grep -q '^名前' || fail "LANG=ja_JP.UTF-8 man sjdump"
MANPAGER=cat man sjdump 2>/dev/null | grep -q '^NAME' || fail "man sjdump shows no page"
dpkg --purge sjdump >/dev/null
! dpkg -s sjdump >/dev/null 2>&1 || fail "still installed"
for f in /usr/bin/sjdump /usr/share/doc/sjdump /usr/share/man/man1/sjdump.1.gz \
         /usr/share/man/ja/man1/sjdump.1.gz; do
    [ ! -e "$f" ] || fail "$f is left after the package was removed"
done
echo "Debian package: ok ($(stat -c %s "$deb") bytes)"
