// Home screen or start-up.
#include "session/StartScript.h"

#include "platform/Node.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"

// A non-zero isGameBegin brings up HomePanel through the ScreenManager and returns, leaving loader
// and loadingScene untouched; otherwise the overlay is activated before the loader.
void StartScript::Start() {
    if (GameManager::Main().isGameBegin != 0) {
        if (ScreenManager* screens = ScreenManager::Instance())
            screens->ActivateScreen("HomePanel");
        return;
    }
    if (loadingScene) loadingScene->SetActive(true);
    if (loader) loader->SetActive(true);
}
