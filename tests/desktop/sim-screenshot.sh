#!/usr/bin/env bash
# The scenario runner's offscreen pictures, with no display: the `screenshot FILE` command and the
# `--screenshot FILE` option each write a 540 x 960 PNG of the current frame, and a file that
# cannot be written is a failed command.
set -euo pipefail
sim=${1:?path of quorvelle-sim}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
printf 'scene SimTest\nframes 2\ntap OpenPopup\nframes 2\nscreenshot %s/command.png\n' "$work" >"$work/script"
"$sim" --script "$work/script" --screenshot "$work/option.png"
for shot in command option; do
    [ -s "$work/$shot.png" ] || { echo "no $shot.png"; exit 1; }
    # The PNG header holds the size: width and height as 32-bit big-endian numbers at byte 16.
    size=$(od -An -tx1 -j16 -N8 "$work/$shot.png" | tr -d ' \n')
    [ "$size" = "0000021c000003c0" ] || { echo "$shot.png is not 540 x 960 ($size)"; exit 1; }
done
if printf 'frames 1\nscreenshot /nonexistent-folder/x.png\n' | "$sim" 2>"$work/err"; then
    echo "an unwritable screenshot did not fail"
    exit 1
fi
grep -q "nonexistent-folder" "$work/err" || { echo "the failure does not name the file"; cat "$work/err"; exit 1; }
echo "offscreen pictures written"
