#!/usr/bin/env bash
# Installs what the build and every test need, where missing, on Debian 12
# or 13 or Ubuntu 24.04, as root or through sudo: the compilers and CMake,
# Ninja, GoogleTest, clang's sanitizer runtime for the installed clang, the
# mingw-w64 cross compiler and Wine, clang-tidy and cppcheck, the tools that
# check the manual pages and the packages, the ja_JP.UTF-8 locale that the
# Wine tests run under, and the ja_JP.SJIS and ja_JP.eucJP locales of the
# terminals that are not UTF-8.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8

. "$(dirname "$0")/../tools/apt_missing.sh"

install_missing "the build" cmake ninja-build g++ clang python3
install_missing "the mark table and its test (Unicode's data)" unicode-data
install_missing "the unit and end-to-end tests" libgtest-dev googletest locales
install_missing "the Windows program and its tests under Wine" \
    g++-mingw-w64-x86-64-posix wine64 icoutils
install_missing "static analysis" cppcheck clang-tidy
install_missing "the workflow lint" yamllint
install_missing "the Debian package and its manual pages" \
    mandoc lintian dpkg-dev file man-db groff-base
# The sanitizer runtime that matches the clang just installed (14 on
# Debian 12, 19 on Debian 13, 18 on Ubuntu 24.04).
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
install_missing "the sanitizer and fuzzer builds (clang $clang_major)" "libclang-rt-$clang_major-dev"

if ! locale -a | grep -qi '^ja_JP.utf-\?8$'; then
    echo "generating the ja_JP.UTF-8 locale"
    "${as_root[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
# The terminals whose locale is not UTF-8, which get the view in their own
# set. localedef fails SHIFT_JIS for not being ASCII (its 5C is the yen
# sign) and makes the locale all the same: the list says whether it is there.
if ! locale -a | grep -qi '^ja_JP.sjis$'; then
    echo "generating the ja_JP.SJIS locale"
    "${as_root[@]}" localedef -i ja_JP -f SHIFT_JIS ja_JP.SJIS || true
    locale -a | grep -qi '^ja_JP.sjis$'
fi
if ! locale -a | grep -qi '^ja_JP.eucjp$'; then
    echo "generating the ja_JP.eucJP locale"
    "${as_root[@]}" localedef -i ja_JP -f EUC-JP ja_JP.eucJP
fi
