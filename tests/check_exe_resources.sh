#!/usr/bin/env bash
# check_exe_resources.sh EXE VERSION: reads the Windows program's resources
# from the file itself (wrestool, from icoutils) and checks that its manifest
# declares long paths and Windows 10/11 and sets no active code page, and
# that its version resource names the product and VERSION.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
exe=$1 version=$2
fail() { echo "FAIL: $*"; exit 1; }
command -v wrestool >/dev/null || fail "wrestool is missing (icoutils)"

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
[ -n "$manifest" ] || fail "no manifest (RT_MANIFEST 1)"
grep -q '<longPathAware[^>]*>true</longPathAware>' <<<"$manifest" || fail "longPathAware is not true"
grep -qi '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' <<<"$manifest" || fail "Windows 10/11 not declared"
! grep -qi '<activeCodePage' <<<"$manifest" || fail "the manifest sets an active code page"

# The version resource's strings are UTF-16LE; make them plain text.
strings=$(wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -c '[:print:]' '\n')
[ -n "$strings" ] || fail "no version resource"
for want in ProductName sjdump FileDescription FileVersion ProductVersion "$version"; do
    grep -qx -- "$want" <<<"$strings" || fail "version resource lacks '$want'"
done
echo "manifest and version resource of $exe: ok (version $version)"
