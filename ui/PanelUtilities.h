// Small panel behaviours used everywhere: a close button, a panel that hides itself, a toggle
// whose picture follows its state.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Node.h"

// A close button: plays the tap sound and hides `panel` if shown.
class HandlePanel : public qv::Component {
  public:
    explicit HandlePanel(qv::Node* panel) : panel_(panel) {}
    void OnClick();

  protected:
    void Awake() override;

  private:
    qv::Node* panel_;
};

// Hides its own panel.
class DisablePanels : public qv::Component {
  public:
    void Disable() { node().SetActive(false); }
};

// A toggle's picture takes `pressedColor` while on and `normalColor` while off.
class ToggleEditColor : public qv::Component {
  public:
    ToggleEditColor(qv::Color normal, qv::Color pressed)
        : normalColor(normal), pressedColor(pressed) {}
    qv::Color normalColor;
    qv::Color pressedColor;
    void Refresh();

  protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
};
