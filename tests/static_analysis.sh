#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over the tool's sources;
# fails on any finding of the checks that .clang-tidy names as errors, and
# on any cppcheck warning; a check that a newer release adds is shown, and
# fails nothing until it is named. Says which releases it ran. Configures
# build/default for its compile commands.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."

# Configured each time, so that the compile commands name today's files
# (a tree configured before a file moved would give clang-tidy stale ones).
cmake --preset default >/dev/null
echo "$(clang-tidy --version | sed -n 's/^ *\(.*LLVM version.*\)/\1/p' | head -1) (clang-tidy)"
# The files of the Linux build. src/platform/windows needs Windows' headers:
# its pure rules are checked here through the Linux unit test that includes
# them, and cppcheck, which needs no system header, reads the whole folder
# of each system with that system's native.hpp.
sources=(src/*.cpp src/platform/*.cpp src/platform/posix/*.cpp tests/windows_rules_test.cpp)
clang-tidy --quiet -p build/default "${sources[@]}" 2> >(grep -v 'warnings generated' >&2)
# The checks that this clang-tidy enables and .clang-tidy does not name as
# errors: a release newer than those the configuration was checked on. Their
# findings are shown above and fail nothing; name each in .clang-tidy.
named=$(sed -n '/^WarningsAsErrors:/,/^[A-Za-z]/s/^ *\([a-z0-9.-]*\),\{0,1\}$/\1/p' .clang-tidy)
unnamed=$(clang-tidy --list-checks | sed -n 's/^ \{4\}\([a-z].*\)/\1/p' | grep -vxF -e "$named" || true)
[ -z "$unnamed" ] || echo "not named in .clang-tidy (shown, failing nothing):" $unnamed
echo "$(cppcheck --version)"
# Its "information" (cppcheck 2.11 and later say that they limit the
# analysis of branches, and list the checkers that ran) is no finding.
for system in posix windows; do
    cppcheck --enable=warning,style,performance,portability --std=c++20 --error-exitcode=1 \
        --inline-suppr --quiet --suppress=normalCheckLevelMaxBranches --suppress=checkersReport \
        -I src -I src/platform -I "src/platform/$system" \
        src/*.cpp src/platform/*.cpp "src/platform/$system/"
done
echo "static analysis: clean"
