#!/usr/bin/env bash
# Starts the real game window under Xvfb, opens a level, draws the selected word's answer across
# the letter pan with synthetic SDL mouse events, waits until the board shows the word, and quits.
# Exits 77 (skipped) when xvfb-run is not installed.
set -euo pipefail
game=${1:?path of the quorvelle binary}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/play" <<SCRIPT
wait 0.5
open-level 5 0
wait-for slot:9
screenshot $work/board.png
draw-answer
expect-solved
screenshot $work/solved.png
quit
SCRIPT
status=0
"$(dirname "$0")/../support/run-in-xvfb.sh" "$game" "$work/play" "$work" || status=$?
[ "$status" -eq 0 ] || exit "$status"
grep -q "quorvelle: closed" "$work/log" || { echo "the game did not close cleanly"; exit 1; }
for shot in board solved; do
    [ -s "$work/$shot.png" ] || { echo "no $shot.png from the window"; exit 1; }
done
if cmp -s "$work/board.png" "$work/solved.png"; then
    echo "the window did not change after the word was played"
    exit 1
fi
echo "played one word in the window and quit"
