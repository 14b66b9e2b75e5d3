// StartLoader: the start-up decision, made when its object is shown (the Home scene loaded while
// GameManager::isGameBegin is 0). A stored social login is resumed through `user.getDetail`
// (a failure of any kind signs the player out to the login screen); anything else shows the
// login screen, and a guest's stored session is dropped first, so a guest logs in at every start.
// A resume that gets no usable answer within 30 seconds shows the no-internet popup.
// The object also holds the start-up version check. Lives with the Home scene.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "ui/CommonScreens.h"

namespace qv {
class Node;
}

class StartLoader : public qv::Component {
  public:
    static constexpr double kTimeLimitSeconds = 30;

    qv::Node* loadPanel = nullptr;  // the busy picture shown while the decision runs

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ResumeSocialLogin();
    void ShowLogin();
    void Busy(bool shown);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the loader (root "StartLoader", inactive, with its busy picture and the version check)
// under `parent`.
StartLoader& BuildStartLoader(qv::Node& parent, CommonScreens& common);
