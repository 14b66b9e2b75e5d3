// PurchaseMessage: a label that tells the player how the last purchase went while it is shown:
// the coins credited, why a purchase failed, or that the coins of a pack the server could not
// credit yet are kept and will follow. Empty each time it is shown.
#pragma once

#include <string>

#include "coins/CurrencyController.h"
#include "platform/Component.h"

class PurchaseMessage : public qv::Component {
  public:
    static std::string CreditedText(int coins);
    static std::string DelayedText(int coins);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Say(const std::string& text, bool good);
    CurrencyEvent<int>::Token credited_ = 0;
    CurrencyEvent<std::string>::Token failed_ = 0;
    CurrencyEvent<int>::Token delayed_ = 0;
};
