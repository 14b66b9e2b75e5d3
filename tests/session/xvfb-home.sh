#!/usr/bin/env bash
# Starts the real game window under Xvfb on a fresh data folder, waits for the login screen,
# signs in as a guest with synthetic mouse clicks and waits for the home screen with the server's
# balance, then quits. Exits 77 (skipped) when xvfb-run is not installed.
set -euo pipefail
game=${1:?path of the quorvelle binary}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: skipped"
    exit 77
fi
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
export SDL_AUDIODRIVER=dummy  # no sound card on a test machine
status=0
QUORVELLE_AUTOPLAY="$work/play" timeout 120 \
    xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$work/data" >"$work/log" 2>&1 || status=$?
cat "$work/log"
if [ "$status" -ne 0 ]; then
    echo "the game exited with status $status"
    exit 1
fi
[ -s "$work/home.png" ] || { echo "no home.png from the window"; exit 1; }
echo "reached the home screen in the window and quit"
