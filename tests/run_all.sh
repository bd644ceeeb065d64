#!/usr/bin/env bash
# Builds sjdump for Linux and Windows and runs every test: unit tests, the
# end-to-end table against the Linux program and against the .exe under
# Wine. Installs what a fresh machine lacks first (tests/install_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tests/install_deps.sh

cmake --workflow --preset windows
cmake --preset default -DSJDUMP_WINE_TESTS=ON
cmake --build --preset default
ctest --preset default
