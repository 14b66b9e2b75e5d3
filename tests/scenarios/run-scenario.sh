#!/usr/bin/env bash
# Plays one scenario file with quorvelle-sim. Parts separated by "#@restart" run one after the
# other on the same data folder, as restarts of one installation. Directives:
#   #@content DIR     every part runs with --content DIR (relative to this folder); "empty" is a
#                     fresh empty folder
#   #@damage FILE     before the part it is in starts, FILE of the data folder is overwritten
#                     with bytes that are no database
set -euo pipefail
sim=${1:?quorvelle-sim path}
scenario=${2:?scenario file}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
awk -v dir="$work" 'BEGIN { part = 0; file = dir "/part-0" }
     /^#@restart[[:space:]]*$/ { part++; file = dir "/part-" part; next }
     /^#@damage[[:space:]]/ { print $2 >> (dir "/damage-" part); next }
     { print > file }' "$scenario"
content=()
if dir=$(sed -n 's/^#@content[[:space:]]\{1,\}\([^[:space:]]*\).*/\1/p' "$scenario" | head -n 1) &&
    [ -n "$dir" ]; then
    if [ "$dir" = empty ]; then
        mkdir -p "$work/content"
        content=(--content "$work/content")
    else
        content=(--content "$here/$dir")
    fi
fi
for part in $(ls "$work" | grep '^part-' | sort -t- -k2 -n); do
    n=${part#part-}
    if [ -f "$work/damage-$n" ]; then
        while read -r file; do
            printf 'this file was damaged on purpose by the scenario\n' > "$work/data/$file"
        done < "$work/damage-$n"
    fi
    echo "== $(basename "$scenario") $part"
    "$sim" --data-dir "$work/data" --seed 7 "${content[@]}" --script "$work/$part"
done
