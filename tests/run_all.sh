#!/usr/bin/env bash
# Builds sjdump for Linux and Windows and runs every test: the Windows unit
# tests and end-to-end table as Windows programs under Wine (Japanese and
# English locales); the Linux unit tests, end-to-end table and fault cases;
# the Linux runner's table against the .exe under Wine (both locales); the
# Explorer start-up cases and the Windows zip; all of the Linux tests again
# under ASan and UBSan; the fuzzer for FUZZ_SECONDS (default 60); clang-tidy
# and cppcheck; the hosted CI workflow's lint; and the Debian package (built,
# then installed and removed in a root of its own).
# Installs what a fresh machine lacks first (tests/install_deps.sh). Each
# phase is named as it starts (a folding group on GitHub Actions), and a
# failure names the phase that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
# The scripts read text (grep, sed, man): one locale that Debian always
# has, whatever the caller's (a fresh container has none).
export LC_ALL=C.UTF-8 LANG=C.UTF-8

phase() { # NAME COMMAND...
    local name=$1
    shift
    if [ "${GITHUB_ACTIONS:-}" = true ]; then echo "::group::$name"; else echo "=== $name"; fi
    local status=0
    "$@" || status=$?
    [ "${GITHUB_ACTIONS:-}" != true ] || echo "::endgroup::"
    if ((status != 0)); then
        [ "${GITHUB_ACTIONS:-}" != true ] || echo "::error::$name failed (status $status)"
        echo "=== FAILED: $name (status $status)" >&2
        exit "$status"
    fi
}

phase "install what is missing" bash tests/install_deps.sh
phase "Windows build, its tests under Wine, and the zip" cmake --workflow --preset windows
phase "Linux build" sh -c 'cmake --preset wine && cmake --build --preset wine'
phase "Linux tests, and the Linux runner against the .exe" ctest --preset wine
phase "ASan and UBSan" cmake --workflow --preset sanitize
phase "fuzzer" cmake --workflow --preset fuzz
phase "clang-tidy and cppcheck" bash tests/static_analysis.sh
phase "hosted workflow lint" bash tests/workflow_test.sh
phase "Debian package" cmake --workflow --preset deb
phase "Debian package test" bash tests/deb_test.sh
echo "=== all tests passed"
