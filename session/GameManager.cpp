// GameManager's lazy accessor.
#include "session/GameManager.h"

#include <new>

namespace {
GameManager* instance = nullptr;
}

GameManager& GameManager::Main() {
    // Created on first access, never destroyed before the process ends.
    if (!instance) instance = new GameManager();
    return *instance;
}

void GameManager::ResetForTesting() {
    GameManager& gm = Main();
    gm.~GameManager();
    new (&gm) GameManager();
}
