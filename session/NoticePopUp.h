// NoticePopUp: tells the player that something could not be done and what happens instead: a
// topic whose puzzle file cannot be read, a level whose board cannot be built, a local account
// that had to be reset. One per scene (Home, library, board), above the scene's own popups.
// While shown it is a modal panel and is registered with the back key as `confirmationPop`; its
// OK button and the back key close it, and what the one who showed it asked for then runs.
#pragma once

#include <functional>
#include <string>

#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"

struct CommonScreens;

class NoticePopUp : public BaseUIScreen {
  public:
    qv::Node* titleText = nullptr;
    qv::Node* messageText = nullptr;

    // Shows the loaded scene's notice with `title` and `message`; `then` runs once it is closed.
    // A notice shown while another is up replaces its texts, and both `then`s run, in order, at
    // the close. False (nothing shown, `then` not run) when the scene has no notice.
    static bool Notify(std::string title, std::string message, std::function<void()> then = {});

    void OnClickOkay();  // the OK button: the tap sound, then Close
    void Close();        // what the back key does

    const std::string& title() const;
    const std::string& message() const;

  protected:
    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

  private:
    BackKeyEntry backKey_{BackButtonManager::ScreenType::confirmationPop};
    std::function<void()> then_;
    bool showing_ = false;
    bool openedBefore_ = false;  // GameManager::openedPanels when the notice opened
};

// Builds the scene's notice under `parent` (the scene's popup layer) and registers it. In a
// scene where nothing else uses `confirmationPop`, the back key's action for it closes the
// notice; a scene that shares that entry calls Close() from its own action.
NoticePopUp& BuildNoticePopUp(qv::Node& parent, CommonScreens& common);
