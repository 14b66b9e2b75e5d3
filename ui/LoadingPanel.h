// LoadingPanel: the busy overlay shown while an answer or a scene is awaited. While shown it
// marks a modal panel open; after 30 seconds it gives way to the no-internet popup.
#pragma once

#include "ui/BaseUIScreen.h"

class LoadingPanel : public BaseUIScreen {
  public:
    static constexpr double kTimeLimitSeconds = 30;

    void OnScreenEnabled() override;  // shown through the screen manager: restart the limit

    bool timeLimited = true;  // false while it only covers the scene (ShowLoadingPanelWithoutLimit)

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // turns the spinner

  private:
    void RestartTimer();
    void TimedOut();
};

// Shows or hides the loading panel of the loaded scene through its screen manager.
void ShowLoadingPanel();
void HideLoadingPanel();
// Shows it without its time limit: it covers the scene while the app is away (no answer is
// awaited, so the no-internet popup must not follow). A later ShowLoadingPanel brings the limit
// back.
void ShowLoadingPanelWithoutLimit();
bool LoadingPanelShown();
