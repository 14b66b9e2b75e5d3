// BaseUIScreen: the base of every screen and popup the screen manager shows and hides. It lives
// on the screen's root node; showing the screen activates that node.
#pragma once

#include "platform/Component.h"
#include "platform/Node.h"

// The operations every screen offers (the screen manager and the back key call them).
class IScreen {
  public:
    virtual ~IScreen() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual bool IsScreenEnabled() const = 0;
    virtual void OnBackButtonPressed() = 0;
    virtual void OnButtonPressed(qv::Node& button) = 0;
    virtual void DeviceBackButtonPressed() = 0;
};

class BaseUIScreen : public qv::Component, public IScreen {
  public:
    // Shows the panel, then OnScreenEnabled.
    void Activate() override;
    // Hides the panel, then OnScreenDisabled.
    void Deactivate() override;
    bool IsScreenEnabled() const override;

    void OnBackButtonPressed() override {}
    virtual void OnScreenEnabled() {}
    virtual void OnScreenDisabled() {}
    void OnButtonPressed(qv::Node&) override {}
    void DeviceBackButtonPressed() override {}
};
