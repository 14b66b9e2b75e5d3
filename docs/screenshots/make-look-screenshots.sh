#!/usr/bin/env bash
# Renders how the puzzle screen looks and feels, in both themes, into this folder with the scenario
# runner: a word drawn wrong (red, shaking) and right (flying to its cells), the shuffled pan, a
# Maths drawing, memory mode's hidden clue, the pause panel, a 10 x 10 board, the finished board
# before the busy overlay, the level-clear card of a first completion and of a faster replay;
# then the home screen with the free-coins button at rest. Pictures are 540 x 960; with SIZE=1080
# (make-look-screenshots.sh <quorvelle-sim> 1080) the full canvas, named ...-1080.png.
set -euo pipefail
sim=${1:?quorvelle-sim path}
out=$(cd "$(dirname "$0")" && pwd)
suffix=""
if [ "${2:-}" = 1080 ]; then
    export QUORVELLE_SCREENSHOT_SIZE=1080x1920
    suffix="-1080"
fi
unset DISPLAY WAYLAND_DISPLAY

# Screen pixels (the runner's screen is the 1080 x 1920 canvas) of pan slot $1, or of the point a
# fraction $3 of the way from slot $1 to slot $2.
slot() {
    awk -v a="$1" -v b="${2:-$1}" -v t="${3:-0}" 'BEGIN {
        pi = atan2(0, -1)
        ax = cos(a / 10 * 2 * pi) * 344; ay = sin(a / 10 * 2 * pi) * 236
        bx = cos(b / 10 * 2 * pi) * 344; by = sin(b / 10 * 2 * pi) * 236
        printf "%d %d\n", 540 + ax + (bx - ax) * t, 960 - (-485 + ay + (by - ay) * t) }'
}

# English Easy level 1 of a fresh install (the pan's first order: R F E N A T F I O C on slots
# 0-9), its words in the board's order.
words=("8 3 2" "8 1 6 7 9 2" "8 3 9 2" "9 2 0 5 4 7 3" "2 1 6 8 0 5" "5 2 3" "9 8 4 5" "3 8 5 2")

opened() {  # a board opened in theme $1 after the preference line $2, settled
    printf 'set-pref ChoosenTheme string %s\n%s\nscene SimPlay\nidle\nwait 1\nidle\nwait 2\n' "$1" "$2"
}

board() {  # $1 theme file prefix, $2 theme
    local t=$1
    cat <<SCRIPT
ad-network house none fill 0
set-pref ChoosenTheme string $2
scene SimPlay
idle
wait 1
idle
wait 2
draw 8 3 9
frames 9
screenshot $out/$t-wrong-word$suffix.png
wait 1
draw 8 3 2
frames 9
screenshot $out/$t-right-word$suffix.png
wait 3
tap Shuffle
frames 30
screenshot $out/$t-shuffled$suffix.png
tap OnClickPause
frames 5
screenshot $out/$t-pause$suffix.png
tap OnClickResume
SCRIPT
}

level_clear() {  # the whole level, then a faster replay
    local t=$1
    echo "ad-network house none fill 0"
    echo "set-pref ChoosenTheme string $2"
    echo "scene SimPlay"
    echo "idle"
    echo "wait 1"
    echo "idle"
    echo "wait 20"
    for i in "${!words[@]}"; do
        echo "draw ${words[$i]}"
        [ "$i" -lt $((${#words[@]} - 1)) ] && echo "wait 3"
    done
    echo "frames 30"
    echo "screenshot $out/$t-finished-board$suffix.png"
    echo "wait 2"
    echo "idle"
    echo "wait 1"
    echo "screenshot $out/$t-level-clear-first$suffix.png"
    echo "tap LevelClearPopUp/OnClickRestart"
    echo "idle"
    echo "wait 1"
    echo "idle"
    for w in "${words[@]}"; do
        echo "draw $w"
        echo "wait 2"
    done
    echo "wait 1"
    echo "idle"
    echo "wait 1"
    echo "screenshot $out/$t-level-clear-replay$suffix.png"
}

for theme in Theme1 Theme2; do
    t=$(echo "$theme" | tr T t)
    board "$t" "$theme" | "$sim" --seed 7 >/dev/null 2>&1
    level_clear "$t" "$theme" | "$sim" --seed 7 >/dev/null 2>&1
    read -r x0 y0 < <(slot 0)
    read -r x5 y5 < <(slot 5)
    read -r x3 y3 < <(slot 3)
    { opened "$theme" "set-pref sim.topic int 9"
      cat <<SCRIPT
pointer down $x0 $y0
frames 5
pointer move $x5 $y5
frames 5
pointer move $x3 $y3
frames 5
screenshot $out/$t-maths-drawing$suffix.png
pointer up $x3 $y3
SCRIPT
    } | "$sim" --seed 7 >/dev/null 2>&1
    { opened "$theme" "set-pref sim.mode int 1"
      echo "screenshot $out/$t-memory-clue-hidden$suffix.png"; } | "$sim" --seed 7 >/dev/null 2>&1
    { opened "$theme" "set-pref sim.level int 27"
      echo "screenshot $out/$t-board-10x10$suffix.png"; } | "$sim" --seed 7 >/dev/null 2>&1
done

# Home with the free-coins button resting for another ten minutes (the rest as a previous run
# left it: the timer reads it when the game starts).
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rest=$(date -u -d "+10 minutes" +%Y-%m-%dT%H:%M:%SZ)
printf 'set-pref IsButtonActive int 0\nset-pref NextAdTime string %s\nwait 2\n' "$rest" |
    "$sim" --seed 7 --data-dir "$data" >/dev/null 2>&1
"$sim" --seed 7 --data-dir "$data" >/dev/null 2>&1 <<SCRIPT
set-pref TutorialPlayer string true
idle
wait 3
idle
tap LoginPanel/OnClick:1
idle
wait 2
idle
tap OnOkayBtnClick
idle
wait 6
screenshot $out/home-free-coins-resting$suffix.png
SCRIPT
echo "screenshots written to $out"
