// BackKeyEntry: a panel's entry in the scene's back-key list, added when the panel is shown and
// removed when it is hidden. Adding twice registers once; removing what was not added changes
// nothing. Main thread only.
#pragma once

#include "ui/BackButtonManager.h"

class BackKeyEntry {
  public:
    explicit BackKeyEntry(BackButtonManager::ScreenType type) : type_(type) {}

    void Add() {
        if (added_) return;
        if (BackButtonManager* back = BackButtonManager::Instance()) {
            back->RegisterScreen(type_);
            added_ = true;
        }
    }
    // As Add, but when the list already ends with this type (registered by whoever showed the
    // panel, as the back key does when it asks to leave) that entry becomes this panel's own.
    void AddUnlessOnTop() {
        if (added_) return;
        BackButtonManager* back = BackButtonManager::Instance();
        if (back && !back->screenList.empty() && back->screenList.back() == type_) {
            added_ = true;
            return;
        }
        Add();
    }
    void Remove() {
        if (!added_) return;
        added_ = false;
        if (BackButtonManager* back = BackButtonManager::Instance()) back->RemoveScreen(type_);
    }
    bool added() const { return added_; }

  private:
    BackButtonManager::ScreenType type_;
    bool added_ = false;
};
