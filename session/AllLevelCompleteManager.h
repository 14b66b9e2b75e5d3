// AllLevelCompleteManager: the congratulation for finishing a topic, which turns into the one for
// finishing the whole game. When shown it names the topic, then reads the user record: when the
// highest levels of the first five topics add up to 160 the player has completed the game and the
// panel says so. Its button opens the library. A popup of the "InGame" scene; while shown it
// counts as a modal panel over the board.
#pragma once

#include <memory>

#include "platform/Component.h"

namespace qv {
class Node;
}

class AllLevelCompleteManager : public qv::Component {
  public:
    static constexpr int kGameLevels = 160;  // the first five topics, 32 levels each
    static constexpr int kCountedTopics = 5;

    qv::Node* message1 = nullptr;
    qv::Node* message2 = nullptr;
    qv::Node* buttonText = nullptr;
    int totalLevelsCompleted = 0;  // 0 until the user record arrives

    void LaodTopicsScene();  // the button: "library" loaded

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the panel (root "AllLevelCompleteManager", inactive; labels "message1", "message2",
// button "LaodTopicsScene" with its label "buttonText") under `parent`.
AllLevelCompleteManager& BuildAllLevelCompleteManager(qv::Node& parent);
