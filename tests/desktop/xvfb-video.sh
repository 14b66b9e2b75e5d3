#!/usr/bin/env bash
# Plays a house video in the real game window under Xvfb: a guest's free-coins button on Home
# plays house ad 2 (the development ad network lists only it), decoded with FFmpeg. Two
# screenshots a second apart must differ inside the video's area, and the video's sound must
# reach the mixer (SDL's dummy audio driver mixes without a sound card). Exits 77 (skipped)
# when xvfb-run is not installed.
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
wait 1
wait-for rewardAds
click rewardAds
wait-for CustomAdVideoManager/backImage
wait 0.5
screenshot $work/first.png
wait 1
screenshot $work/second.png
wait 0.3
expect-differ $work/first.png $work/second.png CustomAdVideoManager/rawImage
expect-video-sound
quit
SCRIPT
export QUORVELLE_DEV_ADS="house=2"
status=0
"$(dirname "$0")/../support/run-in-xvfb.sh" "$game" "$work/play" "$work" || status=$?
[ "$status" -eq 0 ] || exit "$status"
grep -q "pixels differ inside" "$work/log" || { echo "the video's area was not compared"; exit 1; }
grep -q "video sound reached the mixer" "$work/log" || { echo "no video sound"; exit 1; }
if [ -n "${QUORVELLE_SHOTS:-}" ]; then cp "$work/second.png" "$QUORVELLE_SHOTS/house-video-ad.png"; fi
echo "played a house video in the window, with sound"
