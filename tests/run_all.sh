#!/usr/bin/env bash
# Builds sjdump for Linux and Windows and runs every test: the Windows unit
# tests and end-to-end table as Windows programs under Wine (Japanese and
# English locales); the Linux unit tests, end-to-end table and fault cases;
# the Linux runner's table against the .exe under Wine (both locales); the
# Explorer start-up cases and the Windows zip; all of the Linux tests again
# under ASan and UBSan; the fuzzer for FUZZ_SECONDS (default 60); clang-tidy
# and cppcheck; the hosted CI workflow's lint; and the Debian package (built,
# then installed and removed in a root of its own).
# Installs what a fresh machine lacks first (tests/install_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tests/install_deps.sh

cmake --workflow --preset windows
cmake --preset default -DSJDUMP_WINE_TESTS=ON
cmake --build --preset default
ctest --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset fuzz
bash tests/static_analysis.sh
bash tests/workflow_test.sh
cmake --workflow --preset deb
bash tests/deb_test.sh
