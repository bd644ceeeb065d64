#!/usr/bin/env bash
# The hosted CI workflow can't run here: it is linted (yamllint), every
# command it runs must be one that the README gives, word for word, and the
# MSYS2 packages it installs must be those of the README's pacman line.
set -euo pipefail
# Text is read in one locale that Debian always has, whatever the caller's
# (a fresh container sets none).
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
fail() { echo "FAIL: $*"; exit 1; }
workflow=.github/workflows/ci.yml
yamllint -s -d '{extends: default, rules: {line-length: {max: 140}, truthy: {check-keys: false}}}' \
    "$workflow" || fail "yamllint $workflow"
count=0
while IFS= read -r command; do
    grep -qF -- "$command" README.md || fail "$workflow runs \"$command\", which the README does not give"
    count=$((count + 1))
done < <(sed -n 's/^ *run: //p' "$workflow")
((count >= 2)) || fail "$workflow runs only $count commands"
# The packages of setup-msys2's install: input, on the lines after it.
packages=$(python3 -c '
import sys, yaml
for job in yaml.safe_load(open(sys.argv[1]))["jobs"].values():
    for step in job["steps"]:
        if step.get("uses", "").startswith("msys2/setup-msys2@"):
            print(" ".join(step["with"]["install"].split()))' "$workflow")
[ -n "$packages" ] || fail "$workflow installs no MSYS2 package"
grep -qF -- "pacman -S --needed --noconfirm $packages" README.md ||
    fail "$workflow installs \"$packages\", which the README's pacman line does not"
# Settings that a hosted run needs to be safe and bounded.
for setting in 'permissions:' 'contents: read' 'concurrency:' 'timeout-minutes:' 'if-no-files-found: error' \
    'update: true'; do
    grep -qF -- "$setting" "$workflow" || fail "$workflow lacks \"$setting\""
done
! grep -qE 'runs-on: [a-z]+-latest' "$workflow" || fail "$workflow runs on a -latest image, which moves"
echo "workflow: lint clean, $count commands and the MSYS2 packages, each in the README"
