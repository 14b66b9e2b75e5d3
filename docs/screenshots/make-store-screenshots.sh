#!/usr/bin/env bash
# Renders the coin store, the store's purchase dialog, a declined purchase, the shortage panel's
# store link, coins to cash (filled in, and with the wallet's refusal) and the transfer's result,
# in both themes (540 x 960), into this folder with the scenario runner:
# make-store-screenshots.sh <quorvelle-sim>.
set -euo pipefail
sim=${1:?quorvelle-sim path}
out=$(cd "$(dirname "$0")" && pwd)
shots() {  # the screens of one theme, files prefixed with $1
    cat <<SCRIPT
tap OnClick:8
idle
screenshot $out/$1-store.png
tap PurchaseConsumableProduct:1
screenshot $out/$1-store-dialog.png
tap OnClickFail
idle
screenshot $out/$1-store-declined.png
back
set-pref walletEmail string asha@example.org
set-pref walletMobile string 1234567890
tap OnClick:2
tap OpenRedeemPanel
screenshot $out/$1-redeem.png
tap OnClickRedeem
screenshot $out/$1-redeem-confirm.png
tap OnConfirmRedeem
idle
screenshot $out/$1-redeem-refused.png
back
set-pref walletMobile string 9876543210
tap OpenRedeemPanel
tap OnClickRedeem
tap OnConfirmRedeem
idle
screenshot $out/$1-paytm-success.png
tap OnClickOk
back
SCRIPT
}
for theme in theme1 theme2; do
    data=$(mktemp -d)
    {
        # A new installation each time: the wallet takes one transfer a day.
        [ "$theme" = theme2 ] && printf 'set-pref SecondThemeOpened int 1\nset-pref ChoosenTheme string Theme2\n'
        cat <<SCRIPT
wait 2.5
tap LoginPanel/OnClick:1
idle
wait 0.5
idle
tap OnOkayBtnClick
idle
SCRIPT
        shots "$theme"
    } | "$sim" --data-dir "$data" --seed 7 >/dev/null 2>&1 || echo "the $theme screens failed" >&2
    rm -rf "$data"
done
echo "screenshots written to $out"
