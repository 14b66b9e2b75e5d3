#!/usr/bin/env bash
# Regenerates docs/screenshots: the puzzle screen drawn offscreen (fresh board, a word being drawn,
# the level-clear popup, in both themes, and a 10 x 10 board) by the puzzle-screen tests.
# Usage: tests/desktop/make-screenshots.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder holding tests/desktop/desktop_screen_tests}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QUORVELLE_SCREENSHOT_DIR="$work" "$build/tests/desktop/desktop_screen_tests" >/dev/null
mkdir -p "$here/docs/screenshots"
for theme in Theme1 Theme2; do
    for shot in fresh-board mid-drawing level-clear; do
        cp "$work/$theme-$shot.png" "$here/docs/screenshots/$(echo "$theme" | tr 'T' 't')-$shot.png"
    done
done
cp "$work/board-10.png" "$here/docs/screenshots/board-10x10.png"
ls -l "$here/docs/screenshots"
