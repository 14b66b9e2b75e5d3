// SettingsScreen: sound, music, play mode and colour theme switches (the second theme is bought
// once for 1000 coins; short of coins, a link leads to the coin store), the info panel, the
// version, the tutorial, the log-in/log-out button and the way to turn coins into cash.
// While shown it is registered with the back key as `settings`. A screen of the Home scene; the
// library may carry one too.
#pragma once

#include <memory>
#include <string_view>

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class SettingsScreen : public BaseUIScreen {
  public:
    static constexpr const char* ApplicationVersion = "1.3.5";
    static constexpr const char* build = "016";
    static constexpr int kThemePrice = 1000;
    static constexpr const char* kRookieText = "Descriptions are shown in Rookie mode";
    static constexpr const char* kHardText = "Descriptions are not shown in Hard mode";

    static SettingsScreen* instance();

    // Toggles.
    qv::Node* soundButton = nullptr;
    qv::Node* musicBtn = nullptr;
    qv::Node* difficultyLevelBtn = nullptr;
    qv::Node* themeBtn = nullptr;
    // Indicators that follow them.
    qv::Node* soundOffToggle = nullptr;
    qv::Node* soundOnText = nullptr;
    qv::Node* musicOffToggle = nullptr;
    qv::Node* musicOnText = nullptr;
    qv::Node* hardToggle = nullptr;
    qv::Node* theme2Toggle = nullptr;
    qv::Node* lockTheme2 = nullptr;
    // Panels.
    qv::Node* infoPanel = nullptr;
    qv::Node* confirmPurchasePanel = nullptr;
    qv::Node* successPanel = nullptr;
    qv::Node* failPanel = nullptr;
    // Labels.
    qv::Node* description = nullptr;
    qv::Node* logOutBtn = nullptr;
    qv::Node* version = nullptr;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    void OnSoundChanged(bool on);
    void OnMusicChanged(bool on);
    void OnDifficultyChanged(bool rookie);
    void OnThemeChanged(bool firstTheme);
    void Theme2Purchase();  // the purchase confirmation's "yes"
    void CancelPurchase();  // its "no"
    void CloseSuccessPanel();
    void CloseFailPanel();
    void OnClickInfo();                   // opens or closes the info panel
    void OnBackButtonPressed() override;  // tap sound, isGameBegin = 1, hidden
    void OnClickClose();
    void OpenRedeemPanel();  // coins to cash
    void OpenTutorial();
    void HandleLoginLogoutText();
    void HandleLoginLogout();
    void Login();   // a guest: back to the login screen
    void Logout();  // a social player: the social log-out (online only)
    // The device's back key while the screen is on top: closes the info panel first.
    void DeviceBack();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void SelectTheme(std::string_view theme);
    void ShowIndicators();
    void ShowThemeToggle();
    void ShowPanel(qv::Node* panel, bool shown, int backType);
    bool registered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the settings screen (root "SettingsScreen") under `parent`, registers it with the
// scene's screens and wires its back-key entries.
SettingsScreen& BuildSettingsScreen(qv::Node& parent, CommonScreens& common);
