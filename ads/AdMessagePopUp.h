// AdMessagePopUp: what the two no-advert popups share. While shown each is registered with the
// back key under its own type and drawn above the scene, with the busy overlay gone; its button
// (`Exit`) and the back key close it.
#pragma once

#include "ui/BackButtonManager.h"
#include "ui/BaseUIScreen.h"

class AdMessagePopUp : public BaseUIScreen {
  public:
    void Exit();
    void OnScreenEnabled() override;

  protected:
    // `clearsOpenedPanels`: closing it also ends the modal-panel mark.
    AdMessagePopUp(BackButtonManager::ScreenType type, bool clearsOpenedPanels)
        : type_(type), clearsOpenedPanels_(clearsOpenedPanels) {}
    void OnEnable() override;
    void OnDisable() override;

  private:
    BackButtonManager::ScreenType type_;
    bool clearsOpenedPanels_;
    bool registered_ = false;
};
