// GameManager's lazy accessor.
#include "session/GameManager.h"

GameManager& GameManager::Main() {
    // Created on first access, never destroyed before the process ends.
    static GameManager* instance = new GameManager();
    return *instance;
}
