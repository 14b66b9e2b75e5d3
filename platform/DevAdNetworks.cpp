// The development video network and mobile-ads network.
#include "platform/DevAdNetworks.h"

#include "platform/Log.h"

namespace qv {

// ------------------------------------------------------------------------- video network

DevVideoAdNetwork::~DevVideoAdNetwork() {
    *alive_ = false;
}

// May be called again: placements that already hold an advert or wait for one are left alone. With
// no placement known yet, the default one is created so that there is something to fill.
void DevVideoAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    (void)testMode;  // the development network serves the same adverts either way
    gameId_ = gameId;
    initialized_ = true;
    if (placements_.empty()) placements_[kDefaultPlacement];
    for (auto& [id, placement] : placements_)
        if (!placement.content && !placement.filling) Fill(id);
}

void DevVideoAdNetwork::WithdrawAdverts() {
    for (auto& [id, placement] : placements_) {
        placement.content.reset();
        placement.filling = false;
        // Marks answers still on their way as outdated. It must rise before Fill, which records
        // the new value for its own request.
        ++placement.generation;
        if (initialized_) Fill(id);
    }
}

void DevVideoAdNetwork::Fill(const std::string& placementId) {
    // Leaves before `filling` is set, otherwise the placement would look busy with no answer to
    // come.
    if (!fetcher_.configured()) return;
    placements_[placementId].filling = true;
    std::weak_ptr<bool> alive = alive_;
    const int generation = placements_[placementId].generation;
    fetcher_.Fetch({"video", "rewarded", placementId, gameId_, {}},
                   [this, alive, placementId, generation](std::optional<AdCreative> creative,
                                                          const std::string& why) {
                       if (alive.expired() || !*alive.lock()) return;
                       Placement& p = placements_[placementId];
                       // Returns without clearing `filling`, which by now belongs to the request
                       // made after the withdrawal.
                       if (p.generation != generation) return;  // withdrawn meanwhile
                       p.filling = false;
                       if (!creative) {
                           Log("video ads: " + placementId + " has no advert: " + why);
                           return;
                       }
                       creative->network = "VideoAdNetwork";
                       p.content = std::make_shared<PlacementContent>(
                           PlacementContent{placementId, std::move(*creative), true});
                   });
}

bool DevVideoAdNetwork::IsReady(std::string_view placementId) const {
    const auto it = placements_.find(placementId);
    return initialized_ && it != placements_.end() && it->second.content &&
           it->second.content->showable;
}

std::shared_ptr<PlacementContent> DevVideoAdNetwork::GetPlacementContent(
    std::string_view placementId) {
    if (!IsReady(placementId)) {
        // The caller gets null this time; a later call returns the advert once it has arrived.
        if (initialized_ && !placements_.count(placementId)) {
            // A placement asked for the first time fills from now on.
            placements_[std::string(placementId)];
            Fill(std::string(placementId));
        }
        return nullptr;
    }
    return placements_.find(placementId)->second.content;
}

void DevVideoAdNetwork::Show(const std::shared_ptr<PlacementContent>& content,
                             std::function<void(ShowResult)> finished) {
    if (!content || !content->showable || !presenter_) {
        if (finished) finished(ShowResult::Failed);
        return;
    }
    // Cleared before the presenter runs, so the same content cannot be shown twice, even by a
    // caller that kept its pointer.
    content->showable = false;
    // The placement fills again while this advert plays.
    const std::string placementId = content->placementId;
    auto it = placements_.find(placementId);
    // The placement lets go only of this very advert; if it has meanwhile received another, that
    // one stays.
    if (it != placements_.end() && it->second.content == content) it->second.content.reset();
    Fill(placementId);
    std::weak_ptr<bool> alive = alive_;
    AdShowEvents events;
    events.closed = [finished](AdEnd end, const std::string& error) {
        if (!error.empty()) Log("video ads: the advert failed: " + error);
        if (!finished) return;
        finished(end == AdEnd::Completed ? ShowResult::Finished
                 : end == AdEnd::Skipped ? ShowResult::Skipped
                                         : ShowResult::Failed);
    };
    presenter_(content->creative, std::move(events));
}

// ---------------------------------------------------------------------- mobile-ads network

namespace {

using Shared = DevMobileAdsNetwork::Shared;

// What both advert kinds share: loading one advert for a unit and handing it to the presenter.
class DevAdvert {
  public:
    DevAdvert(std::shared_ptr<Shared> shared, std::string unit, std::string format)
        : shared_(std::move(shared)), unit_(std::move(unit)), format_(std::move(format)) {
        // The closure stays in the shared list after this object is gone, so it carries the flag
        // and does nothing once the advert is destroyed.
        std::weak_ptr<bool> alive = alive_;
        shared_->withdrawals.push_back([this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            // Only an advert that was loading or loaded is fetched again; one already shown or
            // failed waits for its owner to ask. `loading_` is cleared first because Load returns
            // at once while it is set. The repeated load reports through the earlier `done`, so
            // the owner can see a second loaded event.
            const bool wanted = loading_ || creative_;
            loading_ = false;
            creative_.reset();
            if (wanted && lastDone_) Load(lastRequest_, lastDone_);
        });
    }
    ~DevAdvert() { *alive_ = false; }

    bool loaded() const { return creative_.has_value(); }

    // Loads an advert; `done` gets the error, empty on success.
    void Load(const AdRequest& request, std::function<void(const std::string& error)> done) {
        // A request made during a load is dropped and its `done` is not called; the running load
        // reports through its own.
        if (loading_) return;
        if (!shared_->fetcher || !shared_->fetcher->configured()) {
            done("the ad network has no server");
            return;
        }
        loading_ = true;
        creative_.reset();
        lastRequest_ = request;
        lastDone_ = done;
        // Only the last test device is sent: of "a" and "b", the network sees "b".
        const std::string device = request.testDevices.empty() ? "" : request.testDevices.back();
        std::weak_ptr<bool> alive = alive_;
        const int generation = shared_->generation;
        shared_->fetcher->Fetch({"mobile", format_, unit_, shared_->appId, device},
                                [this, alive, done, generation](std::optional<AdCreative> creative,
                                                                const std::string& why) {
                                    if (alive.expired() || !*alive.lock()) return;
                                    // `loading_` is left as it is: the withdrawal cleared it and
                                    // may have started a new load that set it again.
                                    if (generation != shared_->generation)
                                        return;  // withdrawn meanwhile
                                    // State is settled before `done` runs, so a failure handler
                                    // can start another load and a success handler finds
                                    // `loaded()` true. Nothing touches the object after `done`,
                                    // which may destroy it.
                                    loading_ = false;
                                    if (!creative) return done(why);
                                    creative->network = "MobileAdsNetwork";
                                    creative_ = std::move(creative);
                                    done({});
                                });
    }

    // Shows the loaded advert; false (nothing shown) when there is none or no presenter.
    bool Present(AdShowEvents events) {
        if (!creative_ || !shared_->presenter) return false;
        // The advert leaves this object before the presenter sees it, so an event handler can load
        // the next one during the showing. Moving alone does not empty the optional, hence the
        // reset. The local copy keeps the media file during the call; a presenter that shows it
        // for longer needs its own copy.
        AdCreative creative = std::move(*creative_);
        creative_.reset();
        shared_->presenter(creative, std::move(events));
        return true;
    }

    // Lets event closures notice that the advert is gone without keeping it in existence.
    std::weak_ptr<bool> alive() const { return alive_; }

  private:
    std::shared_ptr<Shared> shared_;
    std::string unit_;
    std::string format_;
    bool loading_ = false;
    std::optional<AdCreative> creative_;
    AdRequest lastRequest_;
    std::function<void(const std::string&)> lastDone_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Calls the event handler `member` of `ad` unless the advert object is gone; a copy of the handler
// runs, so the handler may destroy the object it belongs to.
template <class Ad, class Base, class Handler, class... Args>
void Fire(const std::weak_ptr<bool>& alive, Ad* ad, Handler Base::*member, Args&&... args) {
    // `ad` may dangle here, so the flag is tested before the pointer is used. `Base` is deduced
    // apart from `Ad` because a pointer to an inherited member has the type of the class that
    // declares it.
    if (alive.expired() || !*alive.lock()) return;
    Handler copy = ad->*member;
    if (copy) copy(std::forward<Args>(args)...);
}

// Loads `advert` for `ad` and reports the outcome through the loaded or failed-to-load event.
template <class Ad>
void LoadFor(Ad* ad, DevAdvert& advert, const AdRequest& request) {
    // The flag is taken from the advert held inside `ad`, so it ends together with the object
    // whose handlers are called.
    auto alive = advert.alive();
    advert.Load(request, [ad, alive](const std::string& error) {
        if (error.empty())
            Fire(alive, ad, &Ad::OnAdLoaded);
        else
            Fire(alive, ad, &Ad::OnAdFailedToLoad, error);
    });
}

class DevRewardedAd final : public RewardedAd {
  public:
    DevRewardedAd(std::shared_ptr<Shared> shared, std::string unit)
        : advert_(std::move(shared), std::move(unit), "rewarded") {}

    void LoadAd(const AdRequest& request) override { LoadFor<RewardedAd>(this, advert_, request); }
    bool IsLoaded() const override { return advert_.loaded(); }
    void Show() override {
        auto alive = advert_.alive();
        AdShowEvents events;
        events.opened = [this, alive] { Fire(alive, this, &RewardedAd::OnAdOpening); };
        // A failure fires only the failed-to-show event. A completed showing fires the reward and
        // then the close, a skipped one just the close. Each Fire tests the flag anew, so a reward
        // handler that destroys the ad also prevents the close event.
        events.closed = [this, alive](AdEnd end, const std::string& error) {
            if (end == AdEnd::Failed)
                return Fire(alive, this, &RewardedAd::OnAdFailedToShow, error);
            if (end == AdEnd::Completed)
                Fire(alive, this, &RewardedAd::OnUserEarnedReward, AdReward{"coins", 25});
            Fire(alive, this, &RewardedAd::OnAdClosed);
        };
        // Covers a missing presenter as well as a missing advert; the caller hears of both through
        // the same event.
        if (!advert_.Present(std::move(events)))
            Fire(alive, this, &RewardedAd::OnAdFailedToShow, std::string("no advert is loaded"));
    }

  private:
    DevAdvert advert_;
};

class DevInterstitialAd final : public InterstitialAd {
  public:
    DevInterstitialAd(std::shared_ptr<Shared> shared, std::string unit)
        : advert_(std::move(shared), std::move(unit), "interstitial") {}

    void LoadAd(const AdRequest& request) override {
        LoadFor<InterstitialAd>(this, advert_, request);
    }
    bool IsLoaded() const override { return advert_.loaded(); }
    void Show() override {
        auto alive = advert_.alive();
        AdShowEvents events;
        events.opened = [this, alive] { Fire(alive, this, &InterstitialAd::OnAdOpened); };
        events.leftApplication = [this, alive] {
            Fire(alive, this, &InterstitialAd::OnAdLeavingApplication);
        };
        // How the showing ended makes no difference to the event: a failure is logged and still
        // reported as closed, so code waiting for the close goes on.
        events.closed = [this, alive](AdEnd, const std::string& error) {
            if (!error.empty()) Log("mobile ads: the interstitial failed: " + error);
            Fire(alive, this, &InterstitialAd::OnAdClosed);
        };
        // None of the events fire in this case; only the log tells of it.
        if (!advert_.Present(std::move(events))) Log("mobile ads: no interstitial is loaded");
    }

  private:
    DevAdvert advert_;
};

}  // namespace

// The advert objects hold the same shared state, so it outlasts the network for as long as one of
// them exists.
DevMobileAdsNetwork::DevMobileAdsNetwork(DevAdFetcher& fetcher)
    : shared_(std::make_shared<Shared>()) {
    shared_->fetcher = &fetcher;
}

DevMobileAdsNetwork::~DevMobileAdsNetwork() {
    shared_->fetcher = nullptr;  // advert objects that outlive the network load nothing more
    // Without a presenter, Present returns false for an advert that was already loaded.
    shared_->presenter = {};
}

void DevMobileAdsNetwork::Initialize(const std::string& appId, std::function<void()> done) {
    // Adverts read the id when they load, so one created earlier uses the new id from its next
    // load. `done` runs before this call returns.
    shared_->appId = appId;
    if (done) done();
}

std::unique_ptr<RewardedAd> DevMobileAdsNetwork::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_unique<DevRewardedAd>(shared_, adUnitId);
}

std::unique_ptr<InterstitialAd> DevMobileAdsNetwork::CreateInterstitialAd(
    const std::string& adUnitId) {
    return std::make_unique<DevInterstitialAd>(shared_, adUnitId);
}

void DevMobileAdsNetwork::WithdrawAdverts() {
    // Raised before the closures run, so their new requests carry the new number while older
    // answers are dropped.
    ++shared_->generation;
    // A copy, because a reload can report at once when no server is set, and a handler that then
    // creates an advert would grow the list during the loop.
    auto withdrawals = shared_->withdrawals;
    for (const auto& withdraw : withdrawals)
        withdraw();
}

void DevMobileAdsNetwork::SetAdPresenter(AdPresenter presenter) {
    // Applies to adverts already created too, as they look the presenter up when shown.
    shared_->presenter = std::move(presenter);
}

}  // namespace qv
