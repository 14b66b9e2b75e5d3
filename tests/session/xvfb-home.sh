#!/usr/bin/env bash
# Starts the real game window under Xvfb on a fresh data folder, waits for the login screen,
# signs in as a guest with synthetic mouse clicks and waits for the home screen with the server's
# balance, then quits. Exits 77 (skipped) when xvfb-run is not installed.
set -euo pipefail
game=${1:?path of the quorvelle binary}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/play" <<SCRIPT
wait-for LoginPanel/OnClick:1
wait 2.5
click LoginPanel/OnClick:1
wait-for HomePanel
wait-for OnOkayBtnClick
click OnOkayBtnClick
expect-text scoreText 1250
screenshot $work/home.png
quit
SCRIPT
status=0
"$(dirname "$0")/../support/run-in-xvfb.sh" "$game" "$work/play" "$work" || status=$?
[ "$status" -eq 0 ] || exit "$status"
[ -s "$work/home.png" ] || { echo "no home.png from the window"; exit 1; }
echo "reached the home screen in the window and quit"
