// The advertising screens of a scene and the run's ad players, built for the scene builders:
// the reward panel, the two no-advert popups, the house image and video players with the
// video's pause question and the advertise-with-us panel (per scene, under the scene's popups),
// and the network players with the networks' advert screen (once, on the persistent root).
#pragma once

#include "platform/Node.h"
#include "ui/CommonScreens.h"

class AdRewardPanel;
class CustomAdImagesManager;
class CustomAdsManager;

struct AdScreens {
    AdRewardPanel* reward = nullptr;
    CustomAdImagesManager* images = nullptr;
    CustomAdsManager* videos = nullptr;
};

// Builds the scene's ad screens under `popups` and wires their back-key types into `common`.
AdScreens BuildAdScreens(qv::Node& popups, CommonScreens& common);

// The persistent players (PlayRewardAds, AdmobDemo, InterstatialAdsRevised, the network
// initialiser) and the networks' advert screen, which the app wiring hands to the networks as
// their presenter.
void CreateAdPlayers(qv::Node& persistentRoot);
