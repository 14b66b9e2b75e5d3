// Screen manager: activation by type, the deferred hide, the screen back key.
#include "ui/ScreenManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "session/GameManager.h"

namespace {
// Looks up screens by class or node name, shows them and records them in `activatedScreens`.
// Hiding by type or name waits a frame in a coroutine, and the record stays until RemoveScreen is
// called, which a screen can do from its own OnScreenDisabled. The back key goes to the last
// recorded screen.
ScreenManager* registered = nullptr;

qv::Routine HideNextFrame(BaseUIScreen* screen) {
    co_await qv::NextFrame();
    screen->Deactivate();
}
}  // namespace

ScreenManager* ScreenManager::Instance() {
    // Until a manager has woken, the scene tree is searched on each call and the result is not
    // kept.
    if (registered) return registered;
    if (!qv::Engine::Exists()) return nullptr;
    return qv::Engine::Get().sceneRoot().GetComponentInChildren<ScreenManager>();
}

void ScreenManager::Awake() {
    registered = this;
    // Hides the screens listed by now, running OnScreenDisabled even for those never shown.
    DeactivateAllScreens();
}

void ScreenManager::Start() {
    // Back from the challenge topic list: reopen the challenge screens on the home scene.
    GameManager& gm = GameManager::Main();
    if (gm.returnToChallenge) {
        // Cleared before reopening, so the next scene's manager does not open these panels again.
        gm.returnToChallenge = false;
        for (std::string_view s : {"HomePanel", "FriendListPanel", "WagerPanel"})
            ActivateScreen(s);
    }
    if (gm.returnToMainChallenge) {
        gm.returnToMainChallenge = false;
        for (std::string_view s : {"HomePanel", "FriendListPanel"})
            ActivateScreen(s);
    }
}

void ScreenManager::OnDestroy() {
    // If another manager has already registered itself, its pointer must stay.
    if (registered == this) registered = nullptr;
}

void ScreenManager::Update() {
    if (engine().input().backKeyDown() && !activatedScreens.empty())
        activatedScreens.back()->DeviceBackButtonPressed();
}

BaseUIScreen* ScreenManager::FindByType(const std::type_info& type) const {
    // The dynamic class must match exactly, so a subclass of T is not found. The static_cast in
    // GetScreen relies on this.
    for (BaseUIScreen* s : uiScreens)
        if (typeid(*s) == type) return s;
    return nullptr;
}

BaseUIScreen* ScreenManager::GetScreen(std::string_view typeName) const {
    for (BaseUIScreen* s : uiScreens)
        if (s->node().name() == typeName) return s;
    return nullptr;
}

void ScreenManager::ActivateScreen(std::string_view typeName) {
    if (BaseUIScreen* s = GetScreen(typeName)) ActivateScreen(*s);
}

void ScreenManager::ActivateScreen(BaseUIScreen& screen) {
    // A screen is recorded once and keeps its first place: showing A, B and then A again leaves B
    // last, so B gets the back key.
    if (std::find(activatedScreens.begin(), activatedScreens.end(), &screen) ==
        activatedScreens.end())
        activatedScreens.push_back(&screen);
    screen.Activate();
}

void ScreenManager::DeactivateScreen(std::string_view typeName) {
    if (BaseUIScreen* s = GetScreen(typeName)) DeactivateLater(*s);
}

void ScreenManager::DeactivateLater(BaseUIScreen& screen) {
    StartCoroutine(HideNextFrame(&screen));
}

void ScreenManager::RemoveScreen(BaseUIScreen& screen) {
    if (activatedScreens.empty()) return;
    auto it = std::find(activatedScreens.begin(), activatedScreens.end(), &screen);
    if (it != activatedScreens.end()) activatedScreens.erase(it);
}

void ScreenManager::DeactivateAllScreens() {
    for (BaseUIScreen* s : uiScreens)
        s->Deactivate();
}
