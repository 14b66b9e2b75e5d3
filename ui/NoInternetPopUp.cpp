// The no-internet popup.
#include "ui/NoInternetPopUp.h"

#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"

// Holds `DontTakeTouch` set while the popup is enabled. Closing hides it and loads scene 1 from
// the three named scenes; elsewhere the click only plays the tap sound.
void NoInternetPopUp::OnEnable() {
    GameManager::Main().DontTakeTouch = true;
}

void NoInternetPopUp::OnDisable() {
    GameManager::Main().DontTakeTouch = false;
}

void NoInternetPopUp::OnCloseClick() {
    PlayTapSound();
    const std::string& scene = engine().scenes().activeSceneName();
    if (scene == "Home" || scene == "library" || scene == "InGame") {
        Deactivate();
        engine().scenes().LoadScene(1);
    }
}
