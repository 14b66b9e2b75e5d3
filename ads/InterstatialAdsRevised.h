// InterstatialAdsRevised: the player of the mobile-ads network's interstitials, shown after
// every second completed level; it pays nothing. It keeps one loaded, shows it on
// `showInterstatialAd` or falls back to the video network's after-level video, and loads again
// after each showing. One instance on the persistent root (Instance).
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/MobileAdsNetwork.h"

class InterstatialAdsRevised : public qv::Component {
  public:
    static InterstatialAdsRevised* Instance();

    std::string interstitialUnitId;  // a setting of the build (AdSettings)
    std::unique_ptr<qv::InterstitialAd> interstitial;

    void showInterstatialAd();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Load();
};
