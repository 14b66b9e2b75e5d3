// VersionChecker: the start-up version check. Once, when its node first becomes active, it asks
// the backend for the current store version (`config.get`) and shows the update popup when the
// installed version is older. The last version heard is stored under "gameVersion", so the check
// also decides offline.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Node.h"
#include "ui/CommonScreens.h"

class UpdatePopUp;

class VersionChecker : public qv::Component {
  public:
    static constexpr std::string_view kInstalledVersion = "1.3.5";
    static constexpr std::string_view kAndroidStoreLink =
        "https://play.google.com/store/apps/details?id=com.quorvelle.crossword";

    std::string ApplicationVersion{kInstalledVersion};  // the installed version
    std::string ApplicationVersionFromServer;           // from the last config.get answer
    UpdatePopUp* updatePopUp = nullptr;
    std::string androidStoreLink{kAndroidStoreLink};  // release settings
    std::string iOSStoreLink;

    // The popup's buttons.
    void OpenStorePage();
    void QuitApp();

    // Shows the popup when `serverVersion` is newer than the installed one, hides it when not;
    // leaves it as it is when a compared component is not a number.
    void ValidateVersion(std::string_view serverVersion);

    // Whether `server` is newer than `installed`: positions compared left to right as integers,
    // stopping at the first that differs; positions only one side has are not compared. Nothing
    // when a component reached before a difference is not a number.
    static std::optional<bool> IsUpdateDue(std::string_view installed, std::string_view server);

  protected:
    void Start() override;  // the check, once
    void OnDestroy() override;

  private:
    void ShowPopUp(bool show);

    // Answers may arrive after the scene is gone: callbacks reach this object through `self_`,
    // which is cleared when it is destroyed.
    std::shared_ptr<VersionChecker*> self_ = std::make_shared<VersionChecker*>(this);
};

// Builds the update popup (root "UpdatePopUp", buttons "OpenStorePage" and "QuitApp") under
// `parent`, registers it with the scene's screen manager, and attaches a VersionChecker to a node
// "VersionChecker" beside it; the check runs when that node first becomes active.
VersionChecker& BuildVersionCheck(qv::Node& parent, CommonScreens& common);
