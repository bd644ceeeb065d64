#!/usr/bin/env bash
# Installs what the build and the tests need, when missing: Debian packages
# (as root) and the ja_JP.UTF-8 locale that the Wine tests run under.
set -euo pipefail

packages=(cmake g++ clang libgtest-dev libclang-rt-14-dev cppcheck clang-tidy
          g++-mingw-w64-x86-64-posix wine64 locales icoutils
          mandoc lintian dpkg-dev man-db groff-base python3)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if ! locale -a | grep -qi '^ja_JP.utf-\?8$'; then
    echo "generating the ja_JP.UTF-8 locale"
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
