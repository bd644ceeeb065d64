#!/usr/bin/env bash
# Installs what the build and every test need, where missing, on Debian 12
# or 13 or Ubuntu 24.04, as root or through sudo: the compilers and CMake,
# Ninja, GoogleTest, clang's sanitizer runtime for the installed clang, the
# mingw-w64 cross compiler and Wine, clang-tidy and cppcheck, the tools that
# check the manual pages and the packages, and the ja_JP.UTF-8 locale that
# the Wine tests run under.
set -euo pipefail

as_root=()
if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "run this as root, or install sudo" >&2; exit 1; }
    as_root=(sudo)
fi
# Another apt run may hold the lock (an unattended upgrade): wait for it.
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# A package counts as there once unpacked and configured, its triggers
# still pending or not.
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null |
        grep -qE '^install ok (installed|triggers-pending|triggers-awaited)$'
}

install_missing() {
    local missing=() p
    for p in "$@"; do installed "$p" || missing+=("$p"); done
    ((${#missing[@]})) || return 0
    echo "installing: ${missing[*]}"
    if [ -z "${updated:-}" ]; then
        apt_get update -qq
        updated=1
    fi
    apt_get install -y -qq "${missing[@]}" >/dev/null
}

install_missing cmake ninja-build g++ clang libgtest-dev googletest cppcheck clang-tidy \
    g++-mingw-w64-x86-64-posix wine64 locales icoutils yamllint \
    mandoc lintian dpkg-dev man-db groff-base python3
# The sanitizer runtime that matches the clang just installed (14 on
# Debian 12, 19 on Debian 13, 18 on Ubuntu 24.04).
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
install_missing "libclang-rt-$clang_major-dev"

if ! locale -a | grep -qi '^ja_JP.utf-\?8$'; then
    echo "generating the ja_JP.UTF-8 locale"
    "${as_root[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
