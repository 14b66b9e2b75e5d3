// AllLevelClear: the board's panel for the end of a topic, shown by the next-level button when
// the level just completed was the last of its topic file. Its header names the topic; its button
// goes back to the Home scene. A popup of the "InGame" scene; while shown it counts as a modal
// panel over the board.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class AllLevelClear : public qv::Component {
  public:
    static constexpr const char* kHeaderPrefix = "YOU HAVE COMPLETED ALL LEVELS OF ";

    qv::Node* header = nullptr;

    void Show();  // fills the header from the session's topic name and shows the panel
    void Hide();
    void Exit();  // the button: tap sound, isGameBegin = 1, "Home" loaded, panel hidden

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Builds the panel (root "AllLevelClear", inactive; label "header", button "Exit") under
// `parent`.
AllLevelClear& BuildAllLevelClear(qv::Node& parent);
