#!/usr/bin/env bash
# Renders the login, home, settings, resume and sign-in screens of the Home scene (540 x 960)
# into this folder with the scenario runner: make-home-screenshots.sh <quorvelle-sim>.
set -euo pipefail
sim=${1:?quorvelle-sim path}
out=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A level left half-solved, so that the home screen offers to continue it.
"$sim" --data-dir "$data" --seed 7 2>/dev/null >/dev/null <<'SCRIPT'
scene SimPlay
idle
wait 1
idle
draw 8 3 2
wait 3
SCRIPT
"$sim" --data-dir "$data" --seed 7 2>/dev/null >/dev/null <<SCRIPT
wait 2.5
screenshot $out/login.png
tap LoginPanel/OnClick:0
idle
screenshot $out/sign-in.png
tap Cancel
idle
screenshot $out/sign-in-cancelled.png
tap LoginPanel/OnClick:1
idle
wait 0.5
idle
screenshot $out/daily-bonus.png
tap OnOkayBtnClick
idle
wait 6
screenshot $out/home.png
tap OnClickContinue
screenshot $out/resume.png
back
tap OnClick:2
screenshot $out/settings.png
SCRIPT
echo "screenshots written to $out"
