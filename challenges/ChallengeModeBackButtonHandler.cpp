// Reopening the challenge set-up.
#include "challenges/ChallengeModeBackButtonHandler.h"

#include "platform/Node.h"
#include "ui/ScreenManager.h"

namespace {
// Keeps the one registered handler in this pointer and opens screens by name through
// ScreenManager, doing nothing when no manager exists.
ChallengeModeBackButtonHandler* instance = nullptr;

void Show(std::string_view screen) {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen(screen);
}
}  // namespace

ChallengeModeBackButtonHandler* ChallengeModeBackButtonHandler::Instance() {
    return instance;
}

void ChallengeModeBackButtonHandler::Awake() {
    if (instance && instance != this) {
        node().Destroy();
        return;
    }
    instance = this;
}

void ChallengeModeBackButtonHandler::OnDestroy() {
    // A duplicate that destroyed itself in Awake also gets here, and must not unregister the
    // handler that stayed.
    if (instance == this) instance = nullptr;
}

void ChallengeModeBackButtonHandler::ChanegeScene() {
    Show("WagerPanel");
    Show("ChallengeDifficultyPanel");
}

void ChallengeModeBackButtonHandler::OpenSetting() {
    Show("SettingsScreen");
}
