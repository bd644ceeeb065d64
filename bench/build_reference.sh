#!/usr/bin/env bash
# Builds sjdump as it stood at a given commit (default 5a0f720, the build
# before the dump loop kept its state in registers) into bench/work/reference,
# for bench/bench.py to compare with.
# Usage: bench/build_reference.sh [COMMIT]
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
commit=${1:-5a0f720}
src=bench/work/reference-src
rm -rf "$src" && mkdir -p "$src"
git archive "$commit" | tar -x -C "$src"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$src/build" --target sjdump >/dev/null
mkdir -p bench/work/reference
cp "$src/build/sjdump" bench/work/reference/sjdump
rm -rf "$src"
echo "bench/work/reference/sjdump: sjdump at $commit"
