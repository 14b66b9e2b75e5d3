// ChallengeCancel: the popup that says a random challenge was cancelled. Its button closes it,
// closes the search under it, forgets the random opponent and leaves challenge mode, so the
// library's topics are ordinary topics again (through `returnToTopics`). While shown it is
// registered with the back key as `cancelPop`, which does the same. A component of the library
// scene's cancel popup.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "ui/BackKeyEntry.h"

class ChallengeCancel : public qv::Component {
  public:
    qv::Node* searchPanel = nullptr;       // the random search's popup
    std::function<void()> returnToTopics;  // shows the library's topics for ordinary play

    void ExitPopUp();  // the button: tap sound, then Close
    void Close();      // also the back key

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    BackKeyEntry backKey_{BackButtonManager::ScreenType::cancelPop};
};
