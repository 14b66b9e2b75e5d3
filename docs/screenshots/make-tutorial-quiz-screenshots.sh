#!/usr/bin/env bash
# Renders the tutorial's stages and the bonus quiz (540 x 960) into this folder in both themes,
# with the scenario runner and the screenshot scenarios that tests/crossword/
# make_tutorial_scenarios.py and tests/bonus/make_quiz_scenario.py write:
#     docs/screenshots/make-tutorial-quiz-screenshots.sh <quorvelle-sim>
set -euo pipefail
sim=${1:?quorvelle-sim path}
here=$(cd "$(dirname "$0")/../.." && pwd)
out="$here/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
for theme in Theme1 Theme2; do
    prefix=$(echo "$theme" | tr 'T' 't')
    for scenario in tests/crossword/tutorial_screenshots tests/bonus/quiz_screenshots; do
        rm -rf "$work/data" "$work/shots" && mkdir -p "$work/data" "$work/shots"
        # The theme is read when the run starts: a first run stores it.
        echo "set-pref ChoosenTheme string $theme" |
            "$sim" --seed 7 --data-dir "$work/data" >/dev/null 2>&1
        sed "s|SHOTS|$work/shots|g" "$here/$scenario.scenario" >"$work/script"
        "$sim" --seed 7 --data-dir "$work/data" --script "$work/script" >/dev/null 2>"$work/log" ||
            { tail -5 "$work/log"; exit 1; }
        for shot in "$work"/shots/*.png; do
            cp "$shot" "$out/$prefix-$(basename "$shot")"
        done
    done
done
ls -l "$out"/theme?-tutorial-*.png "$out"/theme?-quiz-*.png
