// Scriptable fakes of the two ad networks for unit tests: a test says whether adverts are ready
// or load, and how the next showing ends, and reads back what the game asked for. Results are
// delivered at once, inside the call that asks for them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/MobileAdsNetwork.h"
#include "platform/VideoAdNetwork.h"

namespace qv {

class FakeVideoAdNetwork final : public VideoAdNetwork {
  public:
    bool supported = true;
    bool ready = true;  // every placement has an advert
    ShowResult nextResult = ShowResult::Finished;
    bool holdShow = false;  // keep the finish callback in `pending` instead of calling it
    std::function<void(ShowResult)> pending;
    int initializations = 0;
    std::vector<std::string> shown;  // placement ids, in order

    bool IsSupported() const override { return supported; }
    void Initialize(const std::string&, bool) override { ++initializations; }
    bool IsInitialized() const override { return initializations > 0; }
    bool IsReady(std::string_view) const override { return supported && ready; }
    std::shared_ptr<PlacementContent> GetPlacementContent(std::string_view placementId) override {
        if (!IsReady(placementId)) return nullptr;
        auto content = std::make_shared<PlacementContent>();
        content->placementId = std::string(placementId);
        return content;
    }
    void Show(const std::shared_ptr<PlacementContent>& content,
              std::function<void(ShowResult)> finished) override {
        shown.push_back(content ? content->placementId : "");
        if (holdShow)
            pending = std::move(finished);
        else if (finished)
            finished(nextResult);
    }
};

class FakeMobileAdsNetwork final : public MobileAdsNetwork {
  public:
    enum class Outcome { Rewarded, ClosedEarly, FailedToShow };
    bool fill = true;  // loads succeed
    Outcome nextOutcome = Outcome::Rewarded;
    int rewardedCreated = 0, interstitialsCreated = 0;
    int rewardedShown = 0, interstitialsShown = 0;
    std::vector<AdRequest> requests;
    std::string appId;

    void Initialize(const std::string& id, std::function<void()> done) override {
        appId = id;
        if (done) done();
    }
    std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string&) override;
    std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string&) override;
};

}  // namespace qv
