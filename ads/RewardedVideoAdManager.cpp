// The video network's initialiser.
#include "ads/RewardedVideoAdManager.h"

#include "ads/AdSettings.h"
#include "platform/Engine.h"
#include "platform/PlatformExtras.h"
#include "platform/VideoAdNetwork.h"

// Initialises the video network once at start, if there is a supported one; a game id already set
// on the component wins over the build's setting.
void RewardedVideoAdManager::Start() {
    qv::PlatformExtras* extras = engine().extras();
    if (!extras || !extras->videoAds || !extras->videoAds->IsSupported()) return;
    if (gameId.empty()) gameId = AdSettings::Current().videoGameId;
    extras->videoAds->Initialize(gameId, testMode);
}
