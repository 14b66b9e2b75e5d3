// The fake mobile-ads network's advert objects.
#include "platform/headless/FakeAdNetworks.h"

namespace qv {
namespace {

// Plays adverts without a network: each advert reads its script from the FakeMobileAdsNetwork that
// created it and writes requests and counts back there, so the network must outlive it. LoadAd
// takes its result from `fill`, and a successful Show uses up the load, so another showing needs
// another LoadAd. A callback may destroy the advert during Show; the destructor therefore clears
// the shared flag alive_, which Show watches through a weak pointer.
class FakeRewardedAd final : public RewardedAd {
  public:
    explicit FakeRewardedAd(FakeMobileAdsNetwork& network) : network_(network) {}
    ~FakeRewardedAd() override { *alive_ = false; }
    void LoadAd(const AdRequest& request) override {
        network_.requests.push_back(request);
        loaded_ = network_.fill;
        if (loaded_ && OnAdLoaded) OnAdLoaded();
        if (!loaded_ && OnAdFailedToLoad) OnAdFailedToLoad("no fill");
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) {
            if (OnAdFailedToShow) OnAdFailedToShow("not loaded");
            return;
        }
        // Cleared before the callbacks, so that an advert loaded again from inside one of them
        // stays loaded.
        loaded_ = false;
        ++network_.rewardedShown;
        std::weak_ptr<bool> alive = alive_;
        // Checks the flag before touching any member, then calls a copy, because the handler may
        // destroy the advert together with the original function.
        auto fire = [&](auto member, auto... args) {
            if (alive.expired() || !*alive.lock()) return;
            auto copy = this->*member;
            if (copy) copy(args...);
        };
        switch (network_.nextOutcome) {
            case FakeMobileAdsNetwork::Outcome::Rewarded:
                fire(&RewardedAd::OnAdOpening);
                fire(&RewardedAd::OnUserEarnedReward, AdReward{"coins", 25});
                fire(&RewardedAd::OnAdClosed);
                break;
            case FakeMobileAdsNetwork::Outcome::ClosedEarly:
                // The same sequence as a rewarded showing, without the reward.
                fire(&RewardedAd::OnAdOpening);
                fire(&RewardedAd::OnAdClosed);
                break;
            case FakeMobileAdsNetwork::Outcome::FailedToShow:
                fire(&RewardedAd::OnAdFailedToShow, std::string("broken advert"));
                break;
        }
    }

  private:
    FakeMobileAdsNetwork& network_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Follows the rewarded advert's pattern, but showing it unloaded does nothing and calls no
// callback.
class FakeInterstitialAd final : public InterstitialAd {
  public:
    explicit FakeInterstitialAd(FakeMobileAdsNetwork& network) : network_(network) {}
    ~FakeInterstitialAd() override { *alive_ = false; }
    void LoadAd(const AdRequest& request) override {
        network_.requests.push_back(request);
        loaded_ = network_.fill;
        if (loaded_ && OnAdLoaded) OnAdLoaded();
        if (!loaded_ && OnAdFailedToLoad) OnAdFailedToLoad("no fill");
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        loaded_ = false;
        ++network_.interstitialsShown;
        std::weak_ptr<bool> alive = alive_;
        if (OnAdOpened) OnAdOpened();
        // The opened handler may have destroyed the advert, so this comes before OnAdClosed is
        // read.
        if (alive.expired() || !*alive.lock()) return;
        auto closed = OnAdClosed;
        if (closed) closed();
    }

  private:
    FakeMobileAdsNetwork& network_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<RewardedAd> FakeMobileAdsNetwork::CreateRewardedAd(const std::string&) {
    ++rewardedCreated;
    // The unit id is ignored: every advert follows the same network-wide script.
    return std::make_unique<FakeRewardedAd>(*this);
}

std::unique_ptr<InterstitialAd> FakeMobileAdsNetwork::CreateInterstitialAd(const std::string&) {
    ++interstitialsCreated;
    return std::make_unique<FakeInterstitialAd>(*this);
}

}  // namespace qv
