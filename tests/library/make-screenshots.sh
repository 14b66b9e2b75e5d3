#!/usr/bin/env bash
# Regenerates the library's pictures under docs/screenshots (540 x 960, drawn offscreen by the
# scenario runner): the topics, a description, the level list of a new player and after two
# levels (the second also in memory mode), the mode choice and the Maths topics.
# Usage: tests/library/make-screenshots.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder holding app/quorvelle-sim}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/shots" "$here/docs/screenshots"
sed "s|SHOTS|$work/shots|g" "$here/tests/library/screenshots.scenario" >"$work/script"
unset DISPLAY WAYLAND_DISPLAY
"$build/app/quorvelle-sim" --seed 7 --data-dir "$work/data" --script "$work/script" >/dev/null
cp "$work"/shots/*.png "$here/docs/screenshots/"
ls -l "$here"/docs/screenshots/library-*.png
