// NativeShareHandler: the share panel, which invites people to play through the device's share
// sheet (on the desktop: the clipboard). Its share button passes the invitation on once, 0.2
// seconds after the tap, and a short note tells the player what happened ("copied to the
// clipboard"). Opened by Home's share control and by the friend list's invitation; registered
// with the back key as `confirmationPop` while shown. A screen of the Home scene.
#pragma once

#include <string>

#include "platform/ShareSheet.h"
#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class NativeShareHandler : public BaseUIScreen {
  public:
    static constexpr double kShareDelay = 0.2;
    static constexpr double kNoticeSeconds = 3;

    // The invitation's texts (the share sheet gets subject = mainText, title = title and
    // text = subject followed by mainText; the iOS texts are used on iOS only).
    std::string subject;
    std::string subjectIos;
    std::string title;
    std::string mainText;
    std::string mainTextIos;

    qv::Node* notice = nullptr;  // says where the invitation went

    void ShareOnDevice();   // the share button
    void OnBackBtnClick();  // closes the panel
    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    // The share sheet's content for these texts.
    qv::ShareContent Content() const;
    // What the notice says after a share.
    static std::string NoticeFor(qv::ShareOutcome outcome);

  private:
    void Shared(qv::ShareOutcome outcome);
    bool pending_ = false;  // a share is on its way: further taps wait for it
    BackKeyEntry backKey_{BackButtonManager::ScreenType::confirmationPop};
};

// Builds the panel (root "NativeShareHandler", buttons "ShareOnDevice" and "OnBackBtnClick")
// under `parent` and registers it with the scene's screens.
NativeShareHandler& BuildNativeShareHandler(qv::Node& parent, CommonScreens& common);
