// PuzzleScreenManger: keeps `puzzle` registered with the back-key manager while the library's
// level list is shown (registered when shown, removed when hidden). What the back key then does
// is the scene's `puzzle` action: in the library it closes the level list.
#pragma once

#include "platform/Component.h"

class PuzzleScreenManger : public qv::Component {
  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool registered_ = false;
};
