#!/usr/bin/env bash
# Renders the advert screenshots: a house image ad and the reward panel offscreen with the
# scenario runner, and a house video and a network video mid-play in the real window under Xvfb
# (FFmpeg decoding).
#   docs/screenshots/make-ad-screenshots.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/ads.scenario" <<SCRIPT
ad-network house 3
idle
wait 3
idle
tap LoginPanel/OnClick:1
idle
wait 2
idle
tap OnOkayBtnClick
idle
wait 1
tap rewardAds
idle
wait 1.5
idle
screenshot $here/house-image-ad.png
tap imageAdPanel/Exit
idle
wait 0.5
idle
screenshot $here/reward-panel.png
SCRIPT
"$build/app/quorvelle-sim" --seed 7 --script "$work/ads.scenario" >/dev/null
for kind in house network; do
    ASAN_OPTIONS=detect_leaks=0 QUORVELLE_SHOTS="$here" \
        "$here/../../tests/desktop/xvfb-video.sh" "$build/app/quorvelle" "$kind" >/dev/null
done
ls -l "$here"/house-image-ad.png "$here"/reward-panel.png "$here"/*-video-ad.png
