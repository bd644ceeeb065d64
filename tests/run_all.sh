#!/usr/bin/env bash
# Builds sjdump for Linux and Windows and runs every test: unit tests, the
# end-to-end table and fault cases against the Linux program, the table
# against the .exe under Wine (Japanese and English locales), the Explorer
# start-up cases, the Windows zip, all of them again under ASan and UBSan,
# the fuzzer for FUZZ_SECONDS (default 60), clang-tidy and cppcheck, and
# the Debian package (built, then installed and removed in a root of its
# own). About 5 minutes once the packages are installed.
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
cmake --workflow --preset deb
bash tests/deb_test.sh
