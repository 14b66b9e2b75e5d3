// The house image ads.
#include "ads/CustomAdImagesManager.h"

#include "ads/AdFlow.h"
#include "ads/HouseAdFiles.h"
#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "platform/Services.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

using namespace com::Quorvelle::RESTApi;

namespace {

// Shows one house image ad at a time, from the stored file or by download, and settles what it
// pays on closing. ShowImageAd records the ad, ShowFromFile or Download obtains the bytes, and
// both pass them to ShowPicture, which decodes them and opens the panel. CheckClicks reports the
// showing or the click to the backend. Exit clears the picture and follows the GameManager flags
// to the payment. custom_adId marks the current ad, and delayed steps compare against it.
qv::ImageCodec* Codec() {
    qv::PlatformExtras* extras = qv::Engine::Get().extras();
    return extras ? extras->images : nullptr;
}

}  // namespace

void CustomAdImagesManager::OnEnable() {
    SetExitUsable(false);
}

// Download replies hold only a weak pointer to this flag, so one that arrives after destruction
// stops before it touches the player.
void CustomAdImagesManager::OnDestroy() {
    *alive_ = false;
}

// Update reads the same flag, so this blocks the back key along with the button.
void CustomAdImagesManager::SetExitUsable(bool usable) {
    if (exitButton) exitButton->control.interactable = usable;
}

void CustomAdImagesManager::ShowImageAd(int adId, const std::string& url,
                                        const std::string& applicationUrl) {
    ShowLoadingPanel();
    custom_adId = adId;
    mediaUrl_ = url;
    openedUrl = false;
    SetExitUsable(false);
    // A link from the network is followed only when it is a web address.
    imageUrl = AdFlow::IsWebUrl(applicationUrl) ? applicationUrl : std::string();
    // Counted when the showing starts, so a picture that then fails to load counts too. Exit tests
    // the same number: a count of 9 becomes 10 here, and 10 % 10 == 0 opens the advertise-with-us
    // panel.
    Prefs::Set(PrefKeys::imageAdcount,
               Prefs::Has(PrefKeys::imageAdcount) ? Prefs::Get(PrefKeys::imageAdcount) + 1 : 1);
    if (HouseAdFiles::Exists(HouseAdFiles::ImagePath(adId)))
        ShowFromFile();
    else
        Download(url);
}

// Returns false with nothing changed on screen when the bytes cannot be decoded, leaving the
// caller to fetch again or give up.
bool CustomAdImagesManager::ShowPicture(const std::string& bytes) {
    qv::ImageCodec* codec = Codec();
    auto image = codec ? codec->Decode(bytes) : std::nullopt;
    if (!image) {
        qv::Log("house image ad " + std::to_string(custom_adId) + ": " +
                (codec ? "not a PNG or JPEG picture" : "no picture codec in this build"));
        return false;
    }
    // Assign must come before the move, which empties the local image. shown_ keeps the pixels
    // because Download encodes them as PNG afterwards.
    picture_.Assign(*image);
    shown_ = std::move(*image);
    if (adImagege) {
        adImagege->visual.sprite = picture_.spriteName();
        adImagege->visual.preserveAspect = true;
    }
    // The panel covers the screen and answers the back key itself.
    GameManager::Main().DontTakeTouch = true;
    // Closing pays the reward, so it becomes possible only once there is a picture to see.
    SetExitUsable(true);
    if (imageAdPanel) {
        imageAdPanel->SetAsLastSibling();
        imageAdPanel->SetActive(true);
    }
    HideLoadingPanel();
    return true;
}

// The showing is reported only after the picture has decoded. If reading or decoding fails, the
// address kept in mediaUrl_ is used for a new download, whose result replaces the file.
void CustomAdImagesManager::ShowFromFile() {
    std::string bytes;
    const auto file = HouseAdFiles::ImagePath(custom_adId);
    if (HouseAdFiles::Read(file, &bytes) && ShowPicture(bytes)) {
        CheckClicks();
        return;
    }
    // A damaged stored picture is fetched again.
    HouseAdFiles::Remove(file);
    qv::Log("house image ad " + std::to_string(custom_adId) + ": the stored picture is unreadable");
    Download(mediaUrl_);
}

void CustomAdImagesManager::Failed(const std::string& why) {
    qv::Log("house image ad " + std::to_string(custom_adId) + ": " + why);
    // Exit does not run for an ad that never appeared, so the mark is cleared here. Left at 1, it
    // would make the next image ad's close keep DontTakeTouch set.
    Prefs::Set(PrefKeys::DontDisable, 0);
    HideLoadingPanel();
    AdFlow::Open("NoAdsWithLowInternet");
}

void CustomAdImagesManager::Download(const std::string& url) {
    if (!AdFlow::IsWebUrl(url)) return Failed("its picture is not a web address");
    std::weak_ptr<bool> alive = alive_;
    const int adId = custom_adId;
    engine().http().Get(url, 0, [this, alive, adId](const qv::HttpResponse& r) {
        // The order matters: custom_adId is a member, so it may be read only once the flag shows
        // that the player still exists. A differing id means another ad has started meanwhile, and
        // this reply is dropped.
        if (alive.expired() || !*alive.lock() || adId != custom_adId) return;
        if (r.networkError || r.httpError || !r.error.empty() || r.body.empty())
            return Failed(r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
        if (r.body.size() > HouseAdFiles::kMaxDownloadBytes)
            return Failed("the picture is too large");
        // The response is only lent to this callback, so the bytes are copied into shared storage
        // that lasts until the delayed step has run.
        auto bytes = std::make_shared<std::string>(r.body);
        Invoke("ShowDownloaded", kShowAfterDownload, [this, bytes, adId] {
            // Checked again because another ad may have started during the delay.
            if (adId != custom_adId) return;
            // Success also proves that a codec exists, which the encoding below relies on without
            // testing it.
            if (!ShowPicture(*bytes)) return Failed("the download is not a picture");
            // Stored as PNG, whatever it came as.
            const std::string png = Codec()->EncodePng(shown_);
            // A failure to store is only logged: the picture is already on screen, and the next
            // showing finds no file and downloads it again.
            std::string why;
            if (png.empty() || !HouseAdFiles::Write(HouseAdFiles::ImagePath(adId), png, &why))
                qv::Log("house image ad " + std::to_string(adId) + ": not stored: " + why);
            CheckClicks();
        });
    });
}

void CustomAdImagesManager::OpenUrl() {
    PlayTapSound();
    // A link that is not a web address opens nothing, and nothing is counted as opened.
    if (imageUrl.empty()) return;
    openedUrl = true;
    engine().shell().OpenURL(imageUrl);
    // The report waits a little after the tap; if the ad is closed sooner, Exit sends it at once.
    Invoke("CheckClicks", kReportClickAfter, [this] { CheckClicks(); });
}

// Sends type 1 for a showing and type 2 for an opened link, so an ad that is shown and then tapped
// sends both in turn. Clearing openedUrl keeps one tap from being reported twice.
void CustomAdImagesManager::CheckClicks() {
    int type = 1;
    if (openedUrl) {
        openedUrl = false;
        type = 2;
    }
    RestApiMethods::getInstance().UpdateCustomAd(
        custom_adId, type,
        [](BadRequestType kind) { qv::Log("error" + std::to_string(kind.value())); },
        [](const AdUpdateResponse& answer) {
            qv::Log("customAdd.update: " + std::to_string(answer.custom_ad_id));
        });
}

void CustomAdImagesManager::Exit() {
    PlayTapSound();
    // A click not yet reported is reported now, for this ad.
    if (IsInvoking("CheckClicks")) {
        // Cancelled first so that the click is not sent a second time later, when custom_adId may
        // already name another ad.
        CancelInvoke("CheckClicks");
        CheckClicks();
    }
    GameManager& gm = GameManager::Main();
    if (Prefs::Get(PrefKeys::DontDisable) == 1)
        Prefs::Set(PrefKeys::DontDisable, 0);  // after a level: the level's popup keeps the key
    else
        gm.DontTakeTouch = false;
    gm.openedPanels = false;
    picture_.Clear();
    shown_ = {};
    if (adImagege) adImagege->visual.sprite.clear();
    if (imageAdPanel) imageAdPanel->SetActive(false);
    // The panel only appears in addition; the payment below goes ahead whether or not it is
    // opened.
    if (Prefs::Has(PrefKeys::imageAdcount) && Prefs::Get(PrefKeys::imageAdcount) % 10 == 0 &&
        postAdPanel) {
        postAdPanel->SetAsLastSibling();
        postAdPanel->SetActive(true);
    }
    // The same order as for network videos: a hint first, then an after-level ad that pays
    // nothing, otherwise coins. Both early returns keep the coins from being paid as well.
    if (gm.adsForHints) {
        AdFlow::PayHint(*this, AdFlow::kHintDelayAfterHouseAd);
        return;
    }
    if (gm.adsAfterTwoLevels) {
        gm.adsAfterTwoLevels = false;
        return;
    }
    AdFlow::PayFreeCoins(/*reportPlayed=*/false);
}

// The key is read here because ShowPicture sets DontTakeTouch. A press before the picture is up
// does nothing, since the button is not usable yet.
void CustomAdImagesManager::Update() {
    const bool shown = imageAdPanel && imageAdPanel->activeInHierarchy();
    if (shown && exitButton && exitButton->control.interactable && engine().input().backKeyDown())
        Exit();
}
