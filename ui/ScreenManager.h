// ScreenManager: one per scene. Shows and hides the scene's screens by their type (the class
// name, which is also the name of the screen's root node) and remembers which it has shown.
#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "ui/BaseUIScreen.h"

class ScreenManager : public qv::Component {
  public:
    // The manager of the loaded scene, or null.
    static ScreenManager* Instance();

    std::vector<BaseUIScreen*> uiScreens;         // every screen of the scene, set up with it
    std::vector<BaseUIScreen*> activatedScreens;  // shown through this manager, first-shown order
    qv::Node* popUp = nullptr;                    // generic message popups and the touch blocker,
    qv::Node* popupNoCoins = nullptr;             // consulted by the coin store
    qv::Node* blocker = nullptr;

    // Shows the first screen whose class is T (or whose class is named `typeName`), recording it.
    // Showing a screen that is already shown runs its OnScreenEnabled again.
    template <class T>
    void ActivateScreen() {
        if (BaseUIScreen* s = FindByType(typeid(T))) ActivateScreen(*s);
    }
    void ActivateScreen(std::string_view typeName);
    void ActivateScreen(BaseUIScreen& screen);

    // Hides the first screen of that type one frame later; it stays in `activatedScreens`.
    template <class T>
    void DeactivateScreen() {
        if (BaseUIScreen* s = FindByType(typeid(T))) DeactivateLater(*s);
    }
    void DeactivateScreen(std::string_view typeName);

    void RemoveScreen(BaseUIScreen& screen);
    void DeactivateAllScreens();
    void LogoutGameActions() { DeactivateAllScreens(); }

    template <class T>
    T* GetScreen() const {
        return static_cast<T*>(FindByType(typeid(T)));
    }
    BaseUIScreen* GetScreen(std::string_view typeName) const;
    bool IsActive(const BaseUIScreen& screen) const { return screen.IsScreenEnabled(); }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    BaseUIScreen* FindByType(const std::type_info& type) const;
    void DeactivateLater(BaseUIScreen& screen);
};
