#!/usr/bin/env bash
# Whether a table made from Unicode's data (Debian's unicode-data) is what
# its script makes today: SCRIPT TABLE. Both tables of the marks, the
# program's and the view model's, are made from one release of the data,
# the one that src/mark_table.hpp names; where another release is
# installed (Debian 13 has a newer one than Debian 12), the comparison
# would only find that release's new characters, so the test is skipped
# (status 77) and says how to move the tables on.
set -euo pipefail
export LC_ALL=C.UTF-8
script=$1 table=$2
root=$(cd "$(dirname "$0")/.." && pwd)
data=${UNICODE_DATA:-/usr/share/unicode}
installed=$(sed -n '1s/^# DerivedCoreProperties-\(.*\)\.txt$/\1/p' "$data/DerivedCoreProperties.txt")
made=$(sed -n '1s/.*data of Unicode \([0-9.]*\);.*/\1/p' "$root/src/mark_table.hpp")
if [ "$installed" != "$made" ]; then
    echo "unicode-data $installed is installed; the tables are made from Unicode $made:" \
        "not compared (python3 tools/make_mark_table.py > src/mark_table.hpp and" \
        "python3 tests/fixtures/make_invisible_ranges.py > tests/fixtures/invisible_ranges.inc" \
        "move them to $installed)"
    exit 77
fi
python3 "$script" | diff -q - "$table"
