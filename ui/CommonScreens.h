// The screens every scene carries: the screen and back-key managers, the loading panel, the
// no-internet popup and the no-connection panel. Scene builders call BuildCommonScreens first
// and add their own screens to the returned managers.
#pragma once

#include "platform/Node.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"

struct CommonScreens {
    ScreenManager* screens = nullptr;
    BackButtonManager* back = nullptr;
    qv::Node* overlay = nullptr;  // the layer above every screen, for popups
};

// Builds the managers on `root` and the shared popups on an overlay layer. Scenes add their own
// screens under `root` and call RaiseOverlay at the end, so the shared popups draw on top.
CommonScreens BuildCommonScreens(qv::Node& root);
void RaiseOverlay(CommonScreens& common);

// Registers a screen component with the scene's screen manager.
void AddScreen(CommonScreens& common, BaseUIScreen& screen);
