#!/usr/bin/env bash
# Plays a video advert in the real game window under Xvfb: a guest's free-coins button on Home
# plays house ad 2 (the development ad network lists only it), or with "network" as the second
# argument a network advert (no house ads listed), decoded with FFmpeg. Two screenshots a second
# apart must differ inside the video's area, and the video's sound must reach the mixer (SDL's
# dummy audio driver mixes without a sound card). With QUORVELLE_SHOTS set, the second
# screenshot is kept there. Exits 77 (skipped) when xvfb-run is not installed.
set -euo pipefail
game=${1:?path of the quorvelle binary}
kind=${2:-house}
if [ "$kind" = network ]; then
    surface=NetworkAdScreen/surface
    export QUORVELLE_DEV_ADS="house=none"
else
    surface=CustomAdVideoManager/rawImage
    export QUORVELLE_DEV_ADS="house=2"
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
wait 1
wait-for rewardAds
click rewardAds
wait-for $surface
wait 0.5
screenshot $work/first.png
wait 1
screenshot $work/second.png
wait 0.3
expect-differ $work/first.png $work/second.png $surface
expect-video-sound
quit
SCRIPT
status=0
"$(dirname "$0")/../support/run-in-xvfb.sh" "$game" "$work/play" "$work" || status=$?
[ "$status" -eq 0 ] || exit "$status"
grep -q "pixels differ inside" "$work/log" || { echo "the video's area was not compared"; exit 1; }
grep -q "video sound reached the mixer" "$work/log" || { echo "no video sound"; exit 1; }
if [ -n "${QUORVELLE_SHOTS:-}" ]; then cp "$work/second.png" "$QUORVELLE_SHOTS/$kind-video-ad.png"; fi
echo "played a $kind video advert in the window, with sound"
