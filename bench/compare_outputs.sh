#!/usr/bin/env bash
# Runs two builds of sjdump on a corpus of files and compares their outputs
# byte for byte: the bytes run into a file, and the view, plain and in
# colour, with SJDUMP_ENCODING unset, shift-jis and utf-8. Prints each file
# and setting whose outputs differ, and a count; a coloured view whose only
# difference is hex cells that were plain and are red (cyan: the lead of a
# C1 control) is counted apart
# (bench/cells_turned_red.py), and fails nothing.
# Usage: bench/compare_outputs.sh OLD_SJDUMP NEW_SJDUMP FILE_OR_DIR...
set -uo pipefail
export LC_ALL=C.UTF-8
[ $# -ge 3 ] || { echo "usage: $0 OLD NEW FILE_OR_DIR..." >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings=(
  "bytes|"
  "view|SJDUMP_VIEW=text SJDUMP_COLOR=never"
  "view-colour|SJDUMP_VIEW=text SJDUMP_COLOR=always"
  "view-sjis|SJDUMP_VIEW=text SJDUMP_COLOR=never SJDUMP_ENCODING=shift-jis"
  "view-sjis-colour|SJDUMP_VIEW=text SJDUMP_COLOR=always SJDUMP_ENCODING=shift-jis"
  "view-utf8|SJDUMP_VIEW=text SJDUMP_COLOR=never SJDUMP_ENCODING=utf-8"
  "view-utf8-colour|SJDUMP_VIEW=text SJDUMP_COLOR=always SJDUMP_ENCODING=utf-8"
)
here=$(dirname "$0")
files=0 runs=0 differ=0 turned_red=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  for s in "${settings[@]}"; do
    name=${s%%|*} vars=${s#*|}
    # shellcheck disable=SC2086
    env -u SJDUMP_VIEW -u SJDUMP_COLOR -u SJDUMP_ENCODING -u NO_COLOR $vars "$old" "$f" >"$work/old" 2>&1
    a=$?
    # shellcheck disable=SC2086
    env -u SJDUMP_VIEW -u SJDUMP_COLOR -u SJDUMP_ENCODING -u NO_COLOR $vars "$new" "$f" >"$work/new" 2>&1
    b=$?
    runs=$((runs + 1))
    if [ $a -ne $b ] || ! cmp -s "$work/old" "$work/new"; then
      if [ $a -eq $b ] && [[ $name == *colour ]] &&
          python3 "$here/cells_turned_red.py" "$work/old" "$work/new" >/dev/null; then
        turned_red=$((turned_red + 1))
        echo "CELLS TURNED RED: $name $f"
      else
        differ=$((differ + 1))
        echo "DIFFERS: $name $f"
      fi
    fi
  done
done < <(find "$@" -type f -print0)
echo "files: $files, runs: $runs, differing: $differ, only cells turned red: $turned_red"
[ "$differ" -eq 0 ]
