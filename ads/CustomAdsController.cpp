// The intro video.
#include "ads/CustomAdsController.h"

#include "ads/AdFlow.h"
#include "ads/AdSettings.h"
#include "ads/HouseAdFiles.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PlatformExtras.h"

// Fetches one video over HTTP, stores it as a file and plays that file into a node, each step
// starting the next: address check, download, write, Play. A failed download or write is logged
// and ends the chain. The response arrives later, so it tests the shared alive_ flag, cleared in
// OnDestroy, before it touches the component. player_ stays null until Play has run, which is why
// Update and OnDestroy test it.
void CustomAdsController::Start() {
    if (url.empty()) url = AdSettings::Current().introVideoUrl;
    if (!AdFlow::IsWebUrl(url)) return;
    std::weak_ptr<bool> alive = alive_;
    engine().http().Get(url, 0, [this, alive](const qv::HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        if (r.networkError || r.httpError || !r.error.empty() || r.body.empty() ||
            r.body.size() > HouseAdFiles::kMaxDownloadBytes) {
            qv::Log("intro video: not downloaded");
            return;
        }
        const auto file = engine().dataDir() / kFileName;
        std::string why;
        if (!HouseAdFiles::Write(file, r.body, &why)) {
            qv::Log("intro video: " + why);
            return;
        }
        Play(file.string());
    });
}

void CustomAdsController::Play(const std::string& file) {
    qv::PlatformExtras* extras = engine().extras();
    if (!extras || !extras->video) return;
    player_ = extras->video->CreatePlayer();
    player_->errorReceived = [](const std::string& why) { qv::Log("intro video: " + why); };
    if (rawImage) rawImage->visual.sprite = player_->texture().spriteName();
    player_->SetUrl(file);
    player_->EnableAudioTrack(0, true);
    player_->Play();
}

void CustomAdsController::Update() {
    // Fed with unscaled time, so the video does not follow the game's time scale.
    if (player_) player_->Update(engine().time().unscaledDeltaTime());
}

void CustomAdsController::OnDestroy() {
    *alive_ = false;
    if (player_) player_->Stop();
}
