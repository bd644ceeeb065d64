#!/usr/bin/env bash
# Makes the Debian package on a fresh Debian or Ubuntu: installs what the
# deb preset needs where it is missing (CMake, clang, Ninja, and file and
# dpkg-dev, with which CPack computes the package's dependencies), as root
# or through sudo, then runs the deb workflow. The package lands in
# build/deb/.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."

. tools/apt_missing.sh
install_missing "the Debian package" cmake clang ninja-build file dpkg-dev
cmake --workflow --preset deb
ls build/deb/sjdump_*_amd64.deb
