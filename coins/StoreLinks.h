// The shortage panels' ways to more coins: a link to the coin store of the scene, and a quick
// purchase of the catalogue's quick-buy pack through InAppManager (with a line that says how it
// went).
#pragma once

#include <functional>

#include "platform/Math.h"

namespace qv {
class Node;
}

// A "COIN STORE" button (named "OpenCoinStore") on a shortage panel's card. `closePanel` closes the
// shortage panel first and plays the tap sound; when empty the link plays it.
qv::Node& AddCoinStoreLink(qv::Node& card, qv::Vec2 position, qv::Vec2 size,
                           std::function<void()> closePanel = {});

// A "BUY <coins> COINS <price>" button (named "QuickBuy") for the catalogue's quick-buy pack, and
// under it the label "purchaseMessage" for the outcome. Without a quick-buy pack nothing is added
// and null is returned.
qv::Node* AddQuickBuy(qv::Node& card, qv::Vec2 position, qv::Vec2 size);
