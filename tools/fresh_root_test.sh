#!/usr/bin/env bash
# Runs the README's test command as a new user would meet it: in a fresh
# minimal root of a Debian release (debootstrap --variant=minbase), as root,
# with no LANG or LC_* set, on a clone of this repository's HEAD.
#
#   bash tools/fresh_root_test.sh bookworm   # Debian 12
#   bash tools/fresh_root_test.sh trixie     # Debian 13
#
# Needs root and debootstrap (installed with apt where missing). The root
# is made in build/roots/SUITE once and kept, so that a second run starts
# from the same fresh system: delete that folder for a new one. Each run
# copies the root's pristine state (build/roots/SUITE.base) first, so
# nothing of an earlier run is left in it. The test output goes to
# build/roots/SUITE.log; the exit status is the test command's.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."

suite=${1:?usage: fresh_root_test.sh SUITE (bookworm, trixie, ...)}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" = 0 ] || { echo "fresh_root_test.sh needs root (debootstrap, chroot)" >&2; exit 1; }

. tools/apt_missing.sh
install_missing "making a fresh root" debootstrap rsync

roots=$PWD/build/roots
base=$roots/$suite.base
root=$roots/$suite
log=$roots/$suite.log
mkdir -p "$roots"
if [ ! -x "$base/bin/bash" ]; then
    echo "making a minbase root of $suite in $base"
    rm -rf "$base"
    debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$roots/$suite.debootstrap.log" 2>&1 ||
        { tail -20 "$roots/$suite.debootstrap.log" >&2; echo "debootstrap $suite failed" >&2; exit 1; }
fi

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap unmount_all EXIT

# A run that was stopped may have left mounts in the root (its own, or its
# tests'): taken down before the root is.
awk -v r="$root/" 'index($2, r) == 1 {print $2}' /proc/mounts | sort -r | xargs -r -n1 umount -l
rm -rf "$root"
rsync -a "$base/" "$root/"
# The clone is of what is committed, as CI's is.
git clone -q "$PWD" "$root/root/sjdump"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for point in proc sys dev dev/pts; do
    mount --bind "/$point" "$root/$point"
    mounted+=("$root/$point")
done

echo "running the README's test command in $suite (log: $log)"
status=0
# env -i: no LANG, no LC_*, as in a fresh container; HOME and PATH as root's.
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CI="${CI:-}" bash -c 'cd /root/sjdump && echo "on $(. /etc/os-release; echo "$PRETTY_NAME")" &&
        bash tests/run_all.sh' >"$log" 2>&1 || status=$?
grep -E '^(on |=== |clang-tidy |cppcheck )' "$log" || true
if ((status == 0)); then echo "$suite: passed"; else echo "$suite: FAILED (status $status; see $log)"; fi
exit "$status"
