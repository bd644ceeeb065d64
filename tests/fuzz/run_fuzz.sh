#!/usr/bin/env bash
# run_fuzz.sh FUZZER SEEDS CORPUS: fuzzes for FUZZ_SECONDS (default 60) and
# fails on any crash or mismatch; prints how many inputs ran.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
fuzzer=$1 seeds=$2 corpus=$3
mkdir -p "$corpus"
"$fuzzer" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=1024 -print_final_stats=1 \
    -artifact_prefix="$corpus/../" "$corpus" "$seeds" 2>&1 | tee "$corpus/../fuzz.log" | tail -n 20
status=${PIPESTATUS[0]}
grep -E '^stat::number_of_executed_units' "$corpus/../fuzz.log" || true
exit "$status"
