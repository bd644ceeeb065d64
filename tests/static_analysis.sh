#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over the tool's sources;
# fails on any finding. Needs build/default/compile_commands.json.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."

[ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
echo "clang-tidy"
clang-tidy --quiet -p build/default src/*.cpp 2> >(grep -v 'warnings generated' >&2)
echo "cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 \
    --inline-suppr --quiet -I src src/
echo "static analysis: clean"
