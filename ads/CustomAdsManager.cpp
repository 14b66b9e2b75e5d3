// The house video ads.
#include "ads/CustomAdsManager.h"

#include "ads/AdFlow.h"
#include "ads/HouseAdFiles.h"
#include "ads/VideoPausePopup.h"
#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

using namespace com::Quorvelle::RESTApi;

// Runs one video ad at a time through look-up, download, preparation, playback and closing.
// CheckPlay starts it: LookForFile either prepares the stored file or downloads it, and a finished
// download returns to LookForFile. The player's callbacks, set in Awake, carry it on: OnPrepared
// shows and plays, OnEndReached marks it watched, and Exit pays only when that mark is set. Update
// drives the player and both time limits, and PlayerFailed ends an ad that cannot be played. The
// static customAdId is shared by all instances, whereas generation_ ties a response to the request
// that began it.
int CustomAdsManager::customAdId = 0;

void CustomAdsManager::Awake() {
    qv::PlatformExtras* extras = engine().extras();
    if (extras && extras->video) player_ = extras->video->CreatePlayer();
    // Without a player the component stays up, and Prepare ends the ad through PlayerFailed.
    if (!player_) return;
    player_->loopPointReached = [this] { OnEndReached(); };
    player_->prepareCompleted = [this] { OnPrepared(); };
    player_->errorReceived = [this](const std::string& why) { PlayerFailed(why); };
    if (rawImage) rawImage->visual.sprite = player_->texture().spriteName();
}

void CustomAdsManager::OnEnable() {
    if (exitButton) exitButton->control.interactable = true;
}

void CustomAdsManager::OnDestroy() {
    *alive_ = false;
    if (player_) player_->Stop();
}

bool CustomAdsManager::surfaceShown() const {
    return backImage && backImage->activeSelf();
}

void CustomAdsManager::ShowSurface(bool shown) {
    if (backImage) {
        if (shown) backImage->SetAsLastSibling();
        backImage->SetActive(shown);
    }
    if (rawImage) rawImage->SetActive(shown);
}

void CustomAdsManager::CheckPlay(int adID, const std::string& url) {
    if (surfaceShown() || downloading_ || preparing_) Skip();
    // Makes the response of an earlier request stale: one sent under generation 3 no longer
    // matches once this sets 4.
    ++generation_;
    reachedEnd = false;
    customAdId = adID;
    url_ = url;
    LookForFile();
}

void CustomAdsManager::LookForFile() {
    const auto file = HouseAdFiles::VideoPath(customAdId);
    if (HouseAdFiles::Exists(file)) return Prepare(file.string());
    // Listed as saved but gone (deleted, or pruned): fetched again.
    HouseAdFiles::RemoveSaved(customAdId);
    Download();
}

void CustomAdsManager::Download() {
    ShowLoadingPanel();
    if (!AdFlow::IsWebUrl(url_)) return PlayerFailed("its video is not a web address");
    downloading_ = true;
    slow_ = false;
    downloadSeconds_ = 0;
    std::weak_ptr<bool> alive = alive_;
    const int generation = generation_;
    // Kept by value, so the bytes are stored under the ad that asked for them even when customAdId
    // has moved on.
    const int adId = customAdId;
    engine().http().Get(url_, 0, [this, alive, generation, adId](const qv::HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        const bool current = generation == generation_;
        // A response for an earlier ad is treated like a slow one: its file may be stored for
        // later, but it opens no panel, plays nothing and leaves downloading_ to the current
        // request.
        const bool slow = current ? slow_ : true;
        if (current) downloading_ = false;
        std::string why;
        // From here why is the outcome, and empty means stored. An empty body with status 200 and
        // no error text fails as "HTTP 200".
        if (r.networkError || r.httpError || !r.error.empty() || r.body.empty())
            why = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
        else if (r.body.size() > HouseAdFiles::kMaxDownloadBytes)
            why = "the video is too large";
        else if (!HouseAdFiles::Write(HouseAdFiles::VideoPath(adId), r.body, &why))
            why = why.empty() ? "cannot store the video" : why;
        else
            why.clear();
        if (!why.empty()) {
            qv::Log("house video " + std::to_string(adId) + ": download failed: " + why);
            if (slow) return;  // the player was told already
            Prefs::Set(PrefKeys::DontDisable, 0);
            EndOfAd();
            AdFlow::Open("NoAdsWithLowInternet");
            return;
        }
        // A slow download is kept for next time; nothing plays now.
        if (slow) return;
        LookForFile();
    });
}

void CustomAdsManager::Prepare(const std::string& file) {
    if (!player_) return PlayerFailed("this build has no video player");
    player_->SetUrl(file);
    // Speed and alpha are set back because OnEndReached leaves both at a tenth for the ad before.
    player_->SetPlaybackSpeed(1);
    if (rawImage) rawImage->alpha = 1;
    player_->EnableAudioTrack(0, true);
    preparing_ = true;
    prepareSeconds_ = 0;
    player_->Prepare();
}

void CustomAdsManager::OnPrepared() {
    // A ready signal that comes after the ad was ended, when preparing_ is already cleared, must
    // not bring the surface back.
    if (!preparing_) return;
    preparing_ = false;
    HouseAdFiles::AddSaved(customAdId);
    if (exitButton) {
        exitButton->SetActive(true);
        exitButton->control.interactable = true;
    }
    HideLoadingPanel();
    if (!surfaceShown()) ShowSurface(true);
    player_->Play();
}

void CustomAdsManager::OnEndReached() {
    // A second signal would divide speed and alpha again, from 0.1 to 0.01.
    if (reachedEnd) return;
    reachedEnd = true;
    // The last picture stays, dimmed, until the player closes the ad.
    if (player_->playbackSpeed() > 0) player_->SetPlaybackSpeed(player_->playbackSpeed() / 10);
    if (rawImage && rawImage->alpha > 0) rawImage->alpha /= 10;
}

// With the file and its list entry gone, the next CheckPlay for this id finds nothing stored and
// downloads again.
void CustomAdsManager::PlayerFailed(const std::string& why) {
    qv::Log("house video " + std::to_string(customAdId) + ": " + why);
    preparing_ = false;
    if (player_) player_->Stop();
    // A file that does not play is not kept, nor remembered as ready.
    HouseAdFiles::Remove(HouseAdFiles::VideoPath(customAdId));
    HouseAdFiles::RemoveSaved(customAdId);
    Prefs::Set(PrefKeys::DontDisable, 0);
    ShowSurface(false);
    EndOfAd();
    AdFlow::Open("NoAdsPopUp");
}

void CustomAdsManager::EndOfAd() {
    HideLoadingPanel();
    downloading_ = false;
    preparing_ = false;
}

void CustomAdsManager::Exit() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    // Watched to the end. The flags choose the payment: a hint first, nothing for the after-level
    // ad, otherwise free coins. adsForHints wins if both are set.
    if (reachedEnd) {
        if (exitButton) exitButton->SetActive(false);
        ShowSurface(false);
        player_->Stop();
        Prefs::Set(PrefKeys::DontDisable, 0);
        RestApiMethods::getInstance().UpdateCustomAd(
            customAdId, 1,
            [](BadRequestType kind) { qv::Log("error" + std::to_string(kind.value())); },
            [](const AdUpdateResponse& answer) {
                qv::Log("customAdd.update: " + std::to_string(answer.custom_ad_id));
            });
        if (gm.adsForHints) {
            AdFlow::PayHint(*this, AdFlow::kHintDelayAfterHouseAd);
        } else if (gm.adsAfterTwoLevels) {
            gm.adsAfterTwoLevels = false;
        } else {
            AdFlow::PayFreeCoins(/*reportPlayed=*/false);
        }
        return;
    }
    // The after-level ad pays nothing, so there is no reward to lose and no question to ask.
    if (gm.adsAfterTwoLevels) {
        SkipWithExitButton();
        gm.adsAfterTwoLevels = false;
        return;
    }
    // The popup decides from here: Resume plays on from the paused spot and brings the exit button
    // back, SkipWithExitButton ends the ad unpaid.
    if (pausePopup) pausePopup->Activate();
    if (exitButton) exitButton->SetActive(false);
    player_->Pause();
}

void CustomAdsManager::Resume() {
    PlayTapSound();
    if (exitButton) exitButton->SetActive(true);
    if (pausePopup) pausePopup->Deactivate();
    player_->Play();
}

void CustomAdsManager::SkipWithExitButton() {
    if (exitButton) exitButton->SetActive(false);
    if (player_) player_->Stop();
    ShowSurface(false);
    if (pausePopup) pausePopup->Deactivate();
    Prefs::Set(PrefKeys::DontDisable, 0);
}

void CustomAdsManager::Skip() {
    if (player_) player_->Stop();
    ShowSurface(false);
    if (pausePopup && pausePopup->IsScreenEnabled()) pausePopup->Deactivate();
    Prefs::Set(PrefKeys::DontDisable, 0);
    EndOfAd();
}

void CustomAdsManager::Stop() {
    // The request itself is not cancelled. The new generation keeps its response from playing,
    // though the file may still be stored.
    ++generation_;
    if (player_) player_->Stop();
    EndOfAd();
    HouseAdFiles::RemoveSaved(customAdId);
}

void CustomAdsManager::Update() {
    const double dt = engine().time().unscaledDeltaTime();
    if (player_) player_->Update(dt);
    if (downloading_ || preparing_) WakeNextFrame();  // their time limits are kept here
    if (downloading_ && !slow_) {
        downloadSeconds_ += dt;
        // Frame times add up and must pass the limit: with frames of 0.5 s the tenth gives exactly
        // 5 and the eleventh, at 5.5, warns. slow_ then keeps the warning from repeating and tells
        // the response not to play.
        if (downloadSeconds_ > kSlowDownload) {
            slow_ = true;
            Prefs::Set(PrefKeys::DontDisable, 0);
            HideLoadingPanel();
            AdFlow::Open("NoAdsWithLowInternet");
        }
    }
    if (preparing_) {
        prepareSeconds_ += dt;
        // PlayerFailed clears preparing_, so the limit strikes once for each preparation.
        if (prepareSeconds_ > kPrepareLimit) PlayerFailed("the video was not ready in time");
    }
}
