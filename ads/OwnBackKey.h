// OwnBackKey: the back key of a full-screen advert panel. While its node is active it holds
// GameManager::DontTakeTouch (so the scene's back-key manager leaves the key to the panel) and
// runs `onBack` when the key goes down; when the node hides it puts back the value it found.
#pragma once

#include <functional>

#include "platform/Component.h"

class OwnBackKey : public qv::Component {
  public:
    std::function<void()> onBack;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool saved_ = false;
};
