#!/usr/bin/env bash
# Builds sjdump and runs every test. Installs what a fresh machine lacks
# first (Debian, as root); see tests/install_deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tests/install_deps.sh
cmake --workflow --preset default
