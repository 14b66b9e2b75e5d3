// RandomPlayerController: the button that challenges a random player instead of a friend. With
// 100 coins or more it opens the wager panel for a random opponent (found after the topic is
// picked, by ChooseRandomPlayer); with fewer it opens InsufficientPanel. On the friend list.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class RandomPlayerController : public qv::Component {
  public:
    static constexpr int kMinimumCoins = 100;  // the smallest wager

    void OnNextButtonClick();
};

namespace qv {
class Node;
}

// Builds the button (named "OnNextButtonClick", caption "RANDOM PLAYER") under `parent`.
RandomPlayerController& BuildRandomPlayerButton(qv::Node& parent, qv::Vec2 at, qv::Vec2 size);
