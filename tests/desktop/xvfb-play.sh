#!/usr/bin/env bash
# Starts the real game window under Xvfb, opens a level, draws the selected word's answer across
# the letter pan with synthetic SDL mouse events, waits until the board shows the word, and quits.
# Exits 77 (skipped) when xvfb-run is not installed.
set -euo pipefail
game=${1:?path of the quorvelle binary}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: skipped"
    exit 77
fi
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
export SDL_AUDIODRIVER=dummy  # no sound card on a test machine
status=0
QUORVELLE_AUTOPLAY="$work/play" timeout 120 \
    xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$work/data" >"$work/log" 2>&1 || status=$?
cat "$work/log"
if [ "$status" -ne 0 ]; then
    echo "the game exited with status $status"
    exit 1
fi
grep -q "quorvelle: closed" "$work/log" || { echo "the game did not close cleanly"; exit 1; }
for shot in board solved; do
    [ -s "$work/$shot.png" ] || { echo "no $shot.png from the window"; exit 1; }
done
if cmp -s "$work/board.png" "$work/solved.png"; then
    echo "the window did not change after the word was played"
    exit 1
fi
echo "played one word in the window and quit"
