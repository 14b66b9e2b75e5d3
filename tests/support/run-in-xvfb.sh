#!/usr/bin/env bash
# Plays an autoplay script in the real game window under Xvfb on the data folder WORK/data, writing
# the game's output to WORK/log (and to stdout). Exits 77 (skipped) when xvfb-run is not
# installed, 1 when the game fails, 0 when it quit cleanly.
# Usage: run-in-xvfb.sh GAME SCRIPT WORK
set -euo pipefail
game=${1:?path of the quorvelle binary}
script=${2:?autoplay script}
work=${3:?work folder}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: skipped"
    exit 77
fi
export SDL_AUDIODRIVER=dummy  # no sound card on a test machine
# A runtime folder without the user's service manager: the game's reminders are not handed to
# the tester's own systemd at quit.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
status=0
QUORVELLE_AUTOPLAY="$script" timeout 120 \
    xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$work/data" >"$work/log" 2>&1 || status=$?
cat "$work/log"
if [ "$status" -ne 0 ]; then
    echo "the game exited with status $status"
    exit 1
fi
