// MobileAdsNetwork: a network with rewarded videos and interstitials, addressed by an app id and
// one ad-unit id per advert, as the game uses it. An advert object is created for a unit id, its
// events are subscribed by setting the handlers below, then it is loaded with a request and
// shown once loaded. Events are delivered on the main thread, never after the advert object is
// destroyed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdPresenter.h"

namespace qv {

// What an advert request says about the player and the device.
struct AdRequest {
    struct Date {
        int year = 0, month = 0, day = 0;
    };
    std::vector<std::string> testDevices;
    std::optional<Date> birthday;
    std::optional<bool> childDirected;

    class Builder;  // below
};

class AdRequest::Builder {
  public:
    Builder& AddTestDevice(std::string device) {
        request_.testDevices.push_back(std::move(device));
        return *this;
    }
    Builder& SetBirthday(int year, int month, int day) {
        request_.birthday = Date{year, month, day};
        return *this;
    }
    Builder& TagForChildDirectedTreatment(bool directed) {
        request_.childDirected = directed;
        return *this;
    }
    AdRequest Build() const { return request_; }

  private:
    AdRequest request_;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string& error)> OnAdFailedToShow;
    std::function<void(const AdReward& reward)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    std::function<void()> OnAdOpened;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class MobileAdsNetwork {
  public:
    virtual ~MobileAdsNetwork() = default;

    virtual void Initialize(const std::string& appId, std::function<void()> done) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;

    // Where adverts are drawn (development networks; a real SDK draws its own).
    virtual void SetAdPresenter(AdPresenter presenter) { (void)presenter; }
};

}  // namespace qv
