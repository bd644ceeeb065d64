#!/usr/bin/env bash
# Builds the tool alone, on a fresh Debian or Ubuntu: installs what the
# build needs where it is missing (CMake 3.25 or later, a C++ compiler,
# make), as root or through sudo, and nothing for the tests. The program
# lands in build/tool/sjdump.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."

. tools/apt_missing.sh
command -v cmake >/dev/null || install_missing "the build" cmake
command -v c++ >/dev/null || install_missing "the build" g++
command -v make >/dev/null || install_missing "the build" make

version=$(cmake --version | sed -n '1s/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
read -r major minor <<<"$version"
if ((major < 3 || (major == 3 && minor < 25))); then
    echo "sjdump needs CMake 3.25 or later; this is $(cmake --version | head -1)." >&2
    echo "Debian 12 and Ubuntu 24.04 have it; on Ubuntu 22.04, take it from Kitware's apt repository or pip." >&2
    exit 1
fi

cmake -S . -B build/tool -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/tool --target sjdump --parallel "$(nproc)" >/dev/null
echo "built build/tool/sjdump"
