#!/usr/bin/env bash
# Plays one scenario file with quorvelle-sim. Parts separated by "#@restart" run one after the
# other on the same data folder, as restarts of one installation.
set -euo pipefail
sim=${1:?quorvelle-sim path}
scenario=${2:?scenario file}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
awk -v dir="$work" 'BEGIN { part = 0; file = dir "/part-0" }
     /^#@restart[[:space:]]*$/ { part++; file = dir "/part-" part; next }
     { print > file }' "$scenario"
for part in $(ls "$work" | grep '^part-' | sort -t- -k2 -n); do
    echo "== $(basename "$scenario") $part"
    "$sim" --data-dir "$work/data" --seed 7 --script "$work/$part"
done
