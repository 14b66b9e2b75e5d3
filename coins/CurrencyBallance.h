// CurrencyBallance: a balance label. It re-reads the balance when it is shown and whenever the
// balance may have changed (CurrencyController::onBalanceChanged), and shows the balance the
// backend confirmed (onConfirmBalance). Without a connection it shows the stored copy.
#pragma once

#include <memory>

#include "coins/CurrencyController.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

// A balance label in its dark pill with the coin icon (node "balance", label "scoreText"), as
// the coin panels show it at the top of their card.
qv::Node& BuildBalancePill(qv::Node& parent, qv::Vec2 position);

class CurrencyBallance : public qv::Component {
  public:
    qv::Node* scoreText = nullptr;  // the label; the component's own node when not set

    // Reads the balance from the backend (or the stored copy offline) and shows it.
    void UpdateBalance();
    // The backend confirmed `score`: store it and show it.
    void SetStartScore(int score);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Show(int coins);
    CurrencyEvent<>::Token changed_ = 0;
    CurrencyEvent<int>::Token confirmed_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
