// The tutorial's skip button.
#include "crossword/SkipTutorial.h"

#include "crossword/TutorialScript.h"
#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

void SkipTutorial::Awake() {
    node().control.onClick = [this] { Skip(); };
}

void SkipTutorial::Skip() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    const bool fromSettings = Prefs::Get(PrefKeys::SettingsTutorial) == "true";
    Prefs::Set(PrefKeys::TutorialPlayer, completed);
    if (tutorialScript) tutorialScript->End();
    gm.openedPanels = false;
    node().SetActive(false);
    if (fromSettings) {
        Prefs::Set(PrefKeys::SettingsTutorial, "false");
        gm.isGameBegin = 1;
        engine().scenes().LoadScene("Home");
    }
    // Otherwise the tutorial board plays on as a normal board; it saves from its next step on.
}
