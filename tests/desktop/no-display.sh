#!/usr/bin/env bash
# Without a display the game says so plainly and exits non-zero, both when no display is named and
# when the named one cannot be reached (SDL would otherwise fall back to an invisible window).
set -uo pipefail
game=${1:?path of the quorvelle binary}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0  # SDL's D-Bus connection is not freed at exit
env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$game" --data-dir "$work/a" >"$work/none" 2>&1
status=$?
[ "$status" -eq 3 ] || { echo "no display: exit $status, expected 3"; cat "$work/none"; exit 1; }
grep -q "no display found" "$work/none" || { echo "no display: no clear message"; cat "$work/none"; exit 1; }
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:2097 timeout 30 "$game" --data-dir "$work/b" >"$work/gone" 2>&1
status=$?
[ "$status" -eq 3 ] || { echo "unreachable display: exit $status, expected 3"; cat "$work/gone"; exit 1; }
grep -q "cannot reach the display" "$work/gone" || { echo "unreachable display: no clear message"; cat "$work/gone"; exit 1; }
echo "no display: clear message and exit 3"
