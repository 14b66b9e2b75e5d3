#!/usr/bin/env bash
# Renders what a player sees when something is broken (540 x 960) into this folder, in both
# themes, with the scenario runner: a topic whose puzzle file is damaged, a level that cannot
# become a board (both from tests/scenarios/content-broken), the local account reset after the
# embedded server's database was damaged, and a first completion made offline.
#     docs/screenshots/make-broken-screenshots.sh <quorvelle-sim>
set -euo pipefail
sim=${1:?quorvelle-sim path}
here=$(cd "$(dirname "$0")/../.." && pwd)
out="$here/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
to_home='set-pref TutorialPlayer string true
idle
wait 3
idle
tap LoginPanel/OnClick:1
idle
wait 2
idle
tap OnOkayBtnClick'
run() {  # run DATA SCRIPT [FLAGS...]: plays SCRIPT on the data folder DATA
    local data=$1 script=$2
    shift 2
    "$sim" --seed 7 --data-dir "$data" "$@" --script "$script" >/dev/null 2>"$work/log" ||
        { tail -5 "$work/log"; exit 1; }
}
for theme in Theme1 Theme2; do
    prefix=$(echo "$theme" | tr 'T' 't')
    fresh() {  # a new data folder with the theme stored (it is read when a run starts)
        rm -rf "$work/data" && mkdir -p "$work/data"
        echo "set-pref ChoosenTheme string $theme" >"$work/theme"
        run "$work/data" "$work/theme"
    }

    fresh
    cat >"$work/script" <<SCRIPT
$to_home
tap HomePanel/OnClick:0
idle
wait 1
idle
tap OnLoadMagazineContent:0
idle
screenshot $out/$prefix-broken-topic.png
tap NoticePopUp/OnClickOkay
tap OnLoadMagazineContent:5
idle
tap puzzlesList/1
idle
wait 3
idle
screenshot $out/$prefix-broken-level.png
SCRIPT
    run "$work/data" "$work/script" --content "$here/tests/scenarios/content-broken"

    if [ "$theme" = Theme1 ]; then  # the login screen looks the same in both themes
        fresh
        printf '%s\n' "$to_home" >"$work/script"
        run "$work/data" "$work/script"
        printf 'damaged on purpose\n' >"$work/data/server/quorvelle.sqlite"
        printf 'idle\nwait 3\nidle\nscreenshot %s\n' "$out/account-reset.png" >"$work/script"
        run "$work/data" "$work/script"
    fi

    fresh
    # English Easy level 1 on the letter pan (slots 0-9: R F E N A T F I O C), offline.
    cat >"$work/script" <<SCRIPT
scene SimPlay
idle
wait 1
idle
network off
draw 8 3 2
wait 3
draw 8 1 6 7 9 2
wait 3
draw 8 3 9 2
wait 3
draw 9 2 0 5 4 7 3
wait 3
draw 2 1 6 8 0 5
wait 3
draw 5 2 3
wait 3
draw 9 8 4 5
wait 3
draw 3 8 5 2
wait 3
idle
screenshot $out/$prefix-offline-first-completion.png
SCRIPT
    run "$work/data" "$work/script"
done
ls -l "$out"/theme?-broken-*.png "$out"/account-reset.png "$out"/theme?-offline-*.png
