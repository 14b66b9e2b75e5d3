// The development stand-ins of the two ad networks, for the desktop and headless builds. Both
// fetch their adverts from the development ad network of the reference server (DevAdFetcher)
// and hand them to the game's presenter to be shown; what the presenter reports becomes the
// network's own results and events. With no server (or no presenter) nothing is ever ready.
//
// Owned by the app wiring; they must outlive the engine that uses them. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DevAdFetcher.h"
#include "platform/MobileAdsNetwork.h"
#include "platform/VideoAdNetwork.h"

namespace qv {

class DevVideoAdNetwork final : public VideoAdNetwork {
  public:
    explicit DevVideoAdNetwork(DevAdFetcher& fetcher) : fetcher_(fetcher) {}
    ~DevVideoAdNetwork() override;

    bool IsSupported() const override { return fetcher_.configured(); }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsReady(std::string_view placementId) const override;
    std::shared_ptr<PlacementContent> GetPlacementContent(std::string_view placementId) override;
    void Show(const std::shared_ptr<PlacementContent>& content,
              std::function<void(ShowResult)> finished) override;
    void SetAdPresenter(AdPresenter presenter) override { presenter_ = std::move(presenter); }
    // Drops the adverts it holds and asks for new ones (the network's settings changed).
    void WithdrawAdverts();

    static constexpr const char* kDefaultPlacement = "rewardedVideo";

  private:
    struct Placement {
        std::shared_ptr<PlacementContent> content;
        bool filling = false;
        int generation = 0;  // answers to requests older than a withdrawal are dropped
    };
    void Fill(const std::string& placementId);

    DevAdFetcher& fetcher_;
    std::string gameId_;
    bool initialized_ = false;
    std::map<std::string, Placement, std::less<>> placements_;
    AdPresenter presenter_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class DevMobileAdsNetwork final : public MobileAdsNetwork {
  public:
    explicit DevMobileAdsNetwork(DevAdFetcher& fetcher);
    ~DevMobileAdsNetwork() override;

    void Initialize(const std::string& appId, std::function<void()> done) override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    void SetAdPresenter(AdPresenter presenter) override;
    // Drops the adverts its advert objects hold; they ask for new ones with their last request.
    void WithdrawAdverts();

    // What the advert objects share with the network (they may outlive it).
    struct Shared {
        DevAdFetcher* fetcher = nullptr;
        std::string appId;
        AdPresenter presenter;
        std::vector<std::function<void()>> withdrawals;  // one per live advert object
        int generation = 0;
    };

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace qv
