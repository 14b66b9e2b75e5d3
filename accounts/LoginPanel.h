// LoginPanel: the login screen. Its two buttons sign the player in as a guest (identified by the
// device) or through the social network; either way the session is stored, the player's record
// read, the push token registered and the home screen shown. A screen of the Home scene.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/RequestCallbacks.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class LoginPanel : public BaseUIScreen {
  public:
    static constexpr int FACEBOOK_LOGIN = 0;
    static constexpr int GUEST_LOGIN = 1;
    static constexpr int _guestLoginType = 1;
    static constexpr int _facebookLoginType = 2;

    qv::Node* noConnection = nullptr;      // the offline message inside the panel
    qv::Node* cancelledNote = nullptr;     // says that the social sign-in was cancelled
    qv::Node* instructionPanel = nullptr;  // about playing as a guest

    // The two login buttons: FACEBOOK_LOGIN (0) or GUEST_LOGIN (1).
    void OnClick(int index);
    // The same without the button's tap sound (other screens start a login through it).
    void BeginLogin(int index);
    void LoggingAsGuest();  // shows the guest information
    void CloseInstruction();
    void DoFbLogin();
    void GuestUserLogin();
    // Uploads the player's social picture (PNG bytes) beside the login; the callbacks are not
    // used. Nothing is sent without a picture.
    void UserUpdateFbProfile(const std::string& userName, const std::string& fbAccToken,
                             const std::string& profilePic,
                             com::Quorvelle::RESTApi::FailureCallback errorResponse,
                             std::function<void(const std::string&)> successResponse);

    void OnScreenEnabled() override;

  protected:
    void OnDestroy() override;

  private:
    void GuestDetails();
    void SocialLogin();
    void SocialDetails(std::int32_t loginUserId);
    void FinishLogin(bool failureShowsPopup);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the login screen (root "LoginPanel", buttons "OnClick:0", "OnClick:1", "LoggingAsGuest")
// under `parent` and registers it with the scene's screens.
LoginPanel& BuildLoginPanel(qv::Node& parent, CommonScreens& common);
