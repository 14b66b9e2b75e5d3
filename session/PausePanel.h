// PausePanel: the board's pause panel. While shown it is registered with the back key as
// `pause`; its sound and music switches work as the settings screen's (switching music on does
// not pick a new clip). Resume, restart and home are the screen buttons' handlers.
#pragma once

#include "crossword/BackKeyRegistration.h"
#include "platform/Component.h"

namespace qv {
class Node;
}

class PausePanel : public qv::Component {
  public:
    qv::Node* soundButton = nullptr;  // toggles
    qv::Node* musicBtn = nullptr;
    qv::Node* soundOffToggle = nullptr;  // indicators that follow the switches
    qv::Node* soundOnText = nullptr;
    qv::Node* musicOffToggle = nullptr;
    qv::Node* musicOnText = nullptr;

    void OnSoundChanged(bool on);
    void OnMusicChanged(bool on);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowIndicators();
    BackKeyRegistration backKey_{BackButtonManager::ScreenType::pause};
};
