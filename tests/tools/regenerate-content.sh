#!/bin/sh
# Regenerates the shipped content into a temporary folder and compares it byte for byte with
# content/ (puzzle files and the bonus quiz). Exit 77 (skipped) when WordNet is not installed.
#   regenerate-content.sh PUZZLEGEN CONTENT_DIR [WORDNET_DIR]
set -eu
puzzlegen=$1
content=$2
wordnet=${3:-/usr/share/wordnet}
if [ ! -f "$wordnet/data.noun" ]; then
    echo "WordNet 3.0 is not in $wordnet: install the Debian package wordnet-base"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$puzzlegen" --out "$out" --wordnet "$wordnet"
status=0
for file in "$out"/puzzles/*.xml "$out"/BonusGame.json; do
    name=${file#"$out"/}
    if ! cmp -s "$file" "$content/$name"; then
        echo "differs from the generator's output: content/$name"
        status=1
    fi
done
for file in "$content"/puzzles/*.xml; do
    name=${file#"$content"/}
    [ -f "$out/$name" ] || { echo "not made by the generator: content/$name"; status=1; }
done
[ "$status" -eq 0 ] && echo "content/ matches the generator's output"
exit "$status"
