#!/usr/bin/env bash
# The terminal stays quiet by default: no request lines from the runner or the game, and none of
# the audio back end's own messages from the game on a machine without a sound card (ALSA prints
# a page of them by itself); --verbose brings the request lines back. Real warnings stay (the
# game says once that it plays silently).
set -uo pipefail
sim=${1:?path of quorvelle-sim}
game=${2:?path of quorvelle}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0  # SDL's D-Bus connection is not freed at exit
fail() { echo "$1"; cat "$2"; exit 1; }

printf 'idle\nwait 3\nidle\ntap LoginPanel/OnClick:1\nidle\nwait 2\nidle\nexpect-active HomePanel\n' \
    >"$work/home.scenario"
"$sim" --script "$work/home.scenario" >/dev/null 2>"$work/quiet" || fail "the runner failed" "$work/quiet"
grep -q "REST GET" "$work/quiet" && fail "request lines without --verbose:" "$work/quiet"
"$sim" --verbose --script "$work/home.scenario" >/dev/null 2>"$work/verbose" ||
    fail "the runner failed with --verbose" "$work/verbose"
grep -q "REST GET .*methodName=user.login" "$work/verbose" ||
    fail "no request lines with --verbose:" "$work/verbose"

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "runner quiet; xvfb-run is not installed: the window's part skipped"
    exit 0
fi
printf 'wait-for LoginPanel/OnClick:1\nquit\n' >"$work/play"
# The sound card as the machine has it (or has not): no dummy audio driver here.
# (XDG_RUNTIME_DIR: no service manager there, so no reminder goes to the tester's systemd.)
env -u SDL_AUDIODRIVER QUORVELLE_AUTOPLAY="$work/play" XDG_RUNTIME_DIR="$work" timeout 120 \
    xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$work/data" >"$work/game" 2>&1 ||
    fail "the game failed:" "$work/game"
grep -q "^ALSA" "$work/game" && fail "the audio back end talks on the terminal:" "$work/game"
grep -q "REST GET" "$work/game" && fail "request lines from the game:" "$work/game"
echo "quiet terminal: runner and window"
