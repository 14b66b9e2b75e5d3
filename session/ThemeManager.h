// ThemeManager: the colour theme of the whole run, one instance on the persistent root (a later
// duplicate removes itself). When it wakes it reads the stored choice ("ChoosenTheme", "Theme1"
// when absent) into its own `currentTheme` and `GameManager.currentTheme`, so every scene that
// starts afterwards paints itself with it. The settings screen changes it with SetTheme.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace qv {
class Node;
}

class ThemeManager : public qv::Component {
  public:
    static constexpr std::string_view Theme1 = "Theme1";
    static constexpr std::string_view Theme2 = "Theme2";

    static ThemeManager* Instance();
    // The instance, created under `persistentRoot` (a live root) first if there is none yet.
    static ThemeManager* Ensure(qv::Node& persistentRoot);

    std::string currentTheme;

    // Stores `themeName` as the player's choice and makes it the run's theme.
    void SetTheme(std::string_view themeName);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
