#!/usr/bin/env bash
# An input over 4 GiB (a sparse file of zeros, made here and removed after):
# counts the dump lines and compares sjdump's peak memory with that for a
# 1 KiB file. Takes about 20 seconds here; not part of CI.
# Usage: bench/big_input.sh [path/to/sjdump]
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
sjdump=$(realpath "${1:-build/default/sjdump}")
work=$(dirname "$0")/work
mkdir -p "$work"
big=$work/big.bin small=$work/small.bin report=$work/time.txt
trap 'rm -f "$big" "$small" "$report"' EXIT

size=$(( (4 << 30) + 1000 ))      # 4 GiB and 1,000 bytes of zeros, no LF
truncate -s "$size" "$big"
head -c 1024 /dev/zero >"$small"

expected_lines=$(( 5 + (size + 11) / 12 ))  # the heading block, then 12 bytes a line
start=$(date +%s.%N)
lines=$(/usr/bin/time -v -o "$report" "$sjdump" "$big" | wc -l)
end=$(date +%s.%N)
big_rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")

"$sjdump" "$small" >/dev/null
/usr/bin/time -v -o "$report" "$sjdump" "$small" >/dev/null
small_rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")

printf 'input: %d bytes; dump lines: %d (expected %d); time: %.1f s\n' \
    "$size" "$lines" "$expected_lines" "$(echo "$end - $start" | bc)"
echo "peak RSS: ${big_rss} KiB for the big input, ${small_rss} KiB for 1 KiB"
[ "$lines" -eq "$expected_lines" ] || { echo "FAIL: wrong number of lines"; exit 1; }
echo "ok"
