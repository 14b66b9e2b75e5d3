// UpdateCoins: a balance label that re-reads the balance when its trigger is raised (the bonus
// quiz's credit confirmed), while it is shown. Unlike CurrencyBallance it leaves the loading
// overlay and the progress mirror alone, and a failed read only logs and keeps what it showed.
// The scene hands it the trigger, so that coins/ need not know who raises it.
#pragma once

#include <memory>

#include "coins/CurrencyController.h"
#include "platform/Component.h"

namespace qv {
class Node;
}

class UpdateCoins : public qv::Component {
  public:
    CurrencyEvent<>* trigger = nullptr;
    qv::Node* scoreText = nullptr;  // the label; the component's own node when not set

    void Refresh();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    CurrencyEvent<>::Token token_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
