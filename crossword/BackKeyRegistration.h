// BackKeyRegistration: one panel's entry in the scene's back-key list. It remembers the manager it
// registered with, so that taking the entry off again never has to look the manager up while the
// scene is being torn down (the scene root's own components go first, before its children's, so
// the remembered manager is still there then).
#pragma once

#include "ui/BackButtonManager.h"

class BackKeyRegistration {
  public:
    explicit BackKeyRegistration(BackButtonManager::ScreenType type) : type_(type) {}

    void Register() {
        Attach();
        if (manager_) manager_->RegisterScreen(type_);
    }
    // Remembers the scene's manager without adding an entry (the entry was made elsewhere).
    void Attach() { manager_ = BackButtonManager::Instance(); }
    void Remove() {
        if (manager_) manager_->RemoveScreen(type_);
        manager_ = nullptr;
    }

  private:
    BackButtonManager::ScreenType type_;
    BackButtonManager* manager_ = nullptr;
};
