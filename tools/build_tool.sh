#!/usr/bin/env bash
# Builds the tool alone, on a fresh Debian or Ubuntu: installs what the
# build needs where it is missing (CMake 3.25 or later, a C++ compiler,
# make), as root or through sudo, and nothing for the tests. The program
# lands in build/tool/sjdump.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v c++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
if ((${#missing[@]})); then
    as_root=()
    if [ "$(id -u)" != 0 ]; then
        command -v sudo >/dev/null || { echo "to install ${missing[*]}, run this as root or install sudo" >&2; exit 1; }
        as_root=(sudo)
    fi
    echo "installing: ${missing[*]}"
    # Another apt run may hold the lock (an unattended upgrade): wait for it.
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi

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
