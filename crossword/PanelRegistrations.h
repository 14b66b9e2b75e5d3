// Small components that keep a board panel's back-key registration in step with its visibility,
// and do what the board needs when the panel opens or closes.
#pragma once

#include "crossword/BackKeyRegistration.h"
#include "platform/Component.h"
#include "ui/BaseUIScreen.h"

namespace qv {
class Node;
}

// On the hint popup: registers `hint` while shown; closing it clears `openedPanels`.
class HintScreenManager : public qv::Component {
  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    BackKeyRegistration backKey_{BackButtonManager::ScreenType::hint};
};

// The board's exit confirmation: hides the line drawer while shown and brings it back, with
// the `onexit` registration removed, when it is closed (shown and closed as a screen, so that
// tearing the scene down touches nothing else).
class OnExitScreenManager : public BaseUIScreen {
  public:
    qv::Node* lineDrawer = nullptr;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

  private:
    BackKeyRegistration backKey_{BackButtonManager::ScreenType::onexit};
};

// On the board's insufficient-coins panel: a modal panel while shown.
class InsufficientPaneManager : public qv::Component {
  protected:
    void OnEnable() override;
    void OnDisable() override;
};
