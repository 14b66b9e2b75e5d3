// The run's colour theme and its stored choice.
#include "session/ThemeManager.h"

#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace {
ThemeManager* instance = nullptr;
}

ThemeManager* ThemeManager::Instance() {
    return instance;
}

ThemeManager* ThemeManager::Ensure(qv::Node& persistentRoot) {
    if (!instance) persistentRoot.Add("ThemeManager").AddComponent<ThemeManager>();
    return instance;
}

void ThemeManager::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
    // Read at once, not at the first frame, so scenes that start with it see the theme.
    currentTheme = Prefs::Get(PrefKeys::ChoosenTheme);
    GameManager::Main().currentTheme = currentTheme;
}

void ThemeManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ThemeManager::SetTheme(std::string_view themeName) {
    Prefs::Set(PrefKeys::ChoosenTheme, themeName);
    currentTheme = std::string(themeName);
    GameManager::Main().currentTheme = currentTheme;
}
