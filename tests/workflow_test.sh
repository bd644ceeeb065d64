#!/usr/bin/env bash
# The hosted CI workflow can't run here: it is linted (yamllint), and every
# command it runs must be one that the README gives, word for word.
set -euo pipefail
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
((count >= 3)) || fail "$workflow runs only $count commands"
echo "workflow: lint clean, $count commands, each in the README"
