// AdSettings: what a build sets for advertising: the ad networks' identifiers and the
// advertise-with-us contact. The values here are the development network's; a deployment sets
// its own at start-up. None of them is a secret.
#pragma once

#include <string>

struct AdSettings {
    std::string videoGameId = "1234567";  // the video network's game id (seven digits)
    std::string mobileAppId = "qv-dev~0000000001";
    std::string rewardedUnitId = "qv-dev/0000000001";
    std::string interstitialUnitId = "qv-dev/0000000002";
    std::string contactAddress = "ads@example.org";
    std::string contactPhone = "5550100100";  // ten digits
    std::string introVideoUrl;                // the intro video (CustomAdsController); none

    static AdSettings& Current() {
        static AdSettings settings;
        return settings;
    }
};
