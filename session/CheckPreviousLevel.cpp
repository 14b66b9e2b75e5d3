// The resume hand-off in the library.
#include "session/CheckPreviousLevel.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"

// Enabling the node either hides it at once, when no resume was requested, or schedules
// LoadPrevious, which leaves the node showing if the library opens the level and hides it if not.
void CheckPreviousLevel::OnEnable() {
    GameManager& gm = GameManager::Main();
    if (!gm.previousLevelLoad) {
        node().SetActive(false);
        return;
    }
    // Cleared before the wait, so a later visit to the library does not resume again.
    gm.previousLevelLoad = false;
    pending_ = true;
    Invoke("LoadPrevious", kDelay, [this] { LoadPrevious(); });
}

void CheckPreviousLevel::LoadPrevious() {
    pending_ = false;
    PuzzleLibrary* library = PuzzleLibrary::Instance();
    if (library && library->previousLevelLoaded()) return;
    qv::Log("library: the saved level could not be opened");
    node().SetActive(false);
}
