# Sourced by the scripts that install what they need on Debian 12 or 13 or
# Ubuntu 24.04: install_missing WHY PACKAGE... installs the packages that are
# not there yet, as root or through sudo, and says what it installs and why.
# apt's own lines are shown, its progress and, when it fails, its reason (a
# full disk, a missing package).

as_root=()
[ "$(id -u)" = 0 ] || as_root=(sudo)
# Another apt run may hold the lock (an unattended upgrade): wait for it.
apt_get() {
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Progress-Fancy=0 "$@"
}

# A package counts as there once unpacked and configured, its triggers
# still pending or not.
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null |
        grep -qE '^install ok (installed|triggers-pending|triggers-awaited)$'
}

install_missing() { # WHY PACKAGE...
    local why=$1 missing=() p
    shift
    for p in "$@"; do installed "$p" || missing+=("$p"); done
    ((${#missing[@]})) || return 0
    if ((${#as_root[@]})) && ! command -v sudo >/dev/null; then
        echo "$why needs ${missing[*]}: run this as root, or install sudo" >&2
        exit 1
    fi
    echo "installing, for $why: ${missing[*]}"
    if [ -z "${apt_updated:-}" ]; then
        apt_get update || { echo "apt-get update failed (above: apt's reason)" >&2; exit 1; }
        apt_updated=1
    fi
    apt_get install -y "${missing[@]}" ||
        { echo "could not install ${missing[*]} (above: apt's reason)" >&2; exit 1; }
}
