// CoinCredit: sends coin changes other than level rewards to the backend (`coin.update`) on
// behalf of the ad players and the board's hints. A scene component; the one created last
// registers as Instance.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Component.h"

// The kind of a coin change, sent as `type`.
enum class CoinUpdateType : std::int32_t {
    Adjustment = 1,   // a signed amount: coin packs, the second theme, an abandoned challenge
    VideoReward = 2,  // a watched video
    LetterHint = 3,   // a letter hint
    BonusQuiz = 4,    // bonus quiz winnings
};

class CoinCredit : public qv::Component {
  public:
    // The registered instance, or null.
    static CoinCredit* Instance();

    // Sends coin.update with `type` and `coin` = `score`. Success: the balance labels re-read
    // the balance. Failure: logged; an unreadable answer (-1) also shows HandleAuth and hides
    // the loading panel. Nothing is retried.
    void SetCoinsToServer(int type, int score);
    void SetCoinsToServer(CoinUpdateType type, int score) {
        SetCoinsToServer(static_cast<int>(type), score);
    }
    // The same, and `done` then learns whether the backend credited the change: true, or false
    // with the failure kind (a refusal's response code, 12/13 for no connection, -1 unreadable).
    using Done = std::function<void(bool credited, int failure)>;
    void SetCoinsToServer(CoinUpdateType type, int score, Done done);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
