// The development networks' adverts on the screen.
#include "ads/NetworkAdScreen.h"

#include <cmath>

#include "ads/AdFlow.h"
#include "ads/HouseAdFiles.h"
#include "ads/OwnBackKey.h"
#include "platform/Engine.h"
#include "platform/ImageCodec.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "platform/Services.h"
#include "session/AudioManager.h"
#include "ui/Widgets.h"

// Runs one advert at a time from Present to Finish. Present stores the advert with its callbacks
// and starts the video or decodes the picture; Opened reports that it is on screen, Update
// advances its time, and Ended merely unlocks the close button. Skip, Close, a player error, a
// timeout or a newer advert lead to Finish, which hides the node and reports through `closed`.
// Opened, Ended and Finish do nothing unless showing_ is set, so player callbacks that come while
// no advert shows are ignored.
NetworkAdScreen* NetworkAdScreen::Instance() {
    if (!qv::Engine::Exists()) return nullptr;
    qv::Node* node = qv::Engine::Get().persistentRoot().Find("NetworkAdScreen");
    return node ? node->GetComponent<NetworkAdScreen>() : nullptr;
}

// Without a video service player_ stays null: pictures still work, and Present ends a video advert
// as failed.
void NetworkAdScreen::Awake() {
    qv::PlatformExtras* extras = engine().extras();
    if (extras && extras->video) player_ = extras->video->CreatePlayer();
    if (!player_) return;
    player_->prepareCompleted = [this] { Opened(); };
    player_->loopPointReached = [this] { Ended(); };
    player_->errorReceived = [this](const std::string& why) { Finish(qv::AdEnd::Failed, why); };
}

void NetworkAdScreen::OnDestroy() {
    // The run ends with an advert on the screen: nobody is left to hear how it ended.
    events_ = {};
    if (player_) player_->Stop();
}

void NetworkAdScreen::Present(const qv::AdCreative& creative, qv::AdShowEvents events) {
    // This runs before creative_ and events_ are overwritten, so the old advert's own `closed`
    // callback hears of its end.
    if (showing_) Finish(qv::AdEnd::Failed, "another advert took its place");
    creative_ = creative;
    events_ = std::move(events);
    showing_ = true;
    opened_ = ended_ = false;
    elapsed_ = 0;
    if (networkText) networkText->text.value = "Sample ad \xC2\xB7 " + creative.network;
    node().SetAsLastSibling();
    node().SetActive(true);
    ShowControls();
    if (creative.video) {
        if (!player_) return Finish(qv::AdEnd::Failed, "this build has no video player");
        if (surface) surface->visual.sprite = player_->texture().spriteName();
        player_->SetUrl(creative.mediaPath);
        // The same player serves one advert after another and videoPlayer() hands it out, so speed
        // and sound are set afresh each time.
        player_->SetPlaybackSpeed(1);
        player_->EnableAudioTrack(0, true);
        player_->Play();
        return;
    }
    qv::PlatformExtras* extras = engine().extras();
    std::string bytes;
    // A missing codec or an unreadable file leaves the image empty, and the advert then fails
    // without `opened` having been called.
    const auto image = extras && extras->images && HouseAdFiles::Read(creative.mediaPath, &bytes)
                           ? extras->images->Decode(bytes)
                           : std::nullopt;
    if (!image) return Finish(qv::AdEnd::Failed, "the advert's picture is unreadable");
    picture_.Assign(*image);
    if (surface) surface->visual.sprite = picture_.spriteName();
    Opened();
}

void NetworkAdScreen::Opened() {
    if (!showing_ || opened_) return;
    opened_ = true;
    // The callback is copied first because its handler may end the advert, and Finish resets
    // events_ while the copy is still running.
    if (auto opened = events_.opened) opened();
}

void NetworkAdScreen::Ended() {
    if (!showing_) return;
    ended_ = true;
    ShowControls();
}

void NetworkAdScreen::ShowControls() {
    const double skipAt = creative_.skipAfterSeconds;
    // A negative skipAfterSeconds means the advert can't be skipped; 0 allows it at once. Once
    // ended_ is set, the close button takes over.
    const bool skippable = !ended_ && skipAt >= 0 && elapsed_ >= skipAt;
    if (skipButton) skipButton->SetActive(skippable);
    if (closeButton) closeButton->SetActive(ended_);
    if (learnMoreButton) learnMoreButton->SetActive(AdFlow::IsWebUrl(creative_.clickUrl));
    if (countdownText) {
        const bool counting = !ended_ && !skippable;
        countdownText->SetActive(counting);
        if (counting) {
            // The count runs to the skip time, or else to the end of the video or of the picture's
            // showSeconds. Rounding up keeps 0 off the label until the time is reached: with a
            // skip at 5 s and 3.2 s elapsed, 1.8 s remain and it reads "Skip in 2".
            const double until =
                skipAt >= 0 ? skipAt
                            : std::max(0.0, player_ && creative_.video ? player_->length()
                                                                       : creative_.showSeconds);
            const int left = static_cast<int>(std::ceil(std::max(0.0, until - elapsed_)));
            countdownText->text.value = skipAt >= 0 ? "Skip in " + std::to_string(left)
                                                    : "Reward in " + std::to_string(left);
        }
    }
}

void NetworkAdScreen::Skip() {
    PlayTapSound();
    if (showing_ && !ended_) Finish(qv::AdEnd::Skipped, {});
}

void NetworkAdScreen::Close() {
    PlayTapSound();
    if (showing_ && ended_) Finish(qv::AdEnd::Completed, {});
}

void NetworkAdScreen::LearnMore() {
    PlayTapSound();
    if (!showing_ || !AdFlow::IsWebUrl(creative_.clickUrl)) return;
    engine().shell().OpenURL(creative_.clickUrl);
    if (auto left = events_.leftApplication) left();
}

void NetworkAdScreen::Finish(qv::AdEnd end, const std::string& error) {
    if (!showing_) return;
    // Cleared before the player stops, so a callback raised by Stop can't finish the advert a
    // second time.
    showing_ = false;
    if (player_) player_->Stop();
    picture_.Clear();
    if (surface) surface->visual.sprite.clear();
    node().SetActive(false);
    // `closed` is moved out and called last, when all state is reset: its handler may call Present
    // for another advert, whose events would otherwise be wiped here.
    auto closed = std::move(events_.closed);
    events_ = {};
    if (closed) closed(end, error);
}

void NetworkAdScreen::Update() {
    if (!showing_) return;
    WakeNextFrame();  // the advert's time and its controls go on while it shows
    const double dt = engine().time().unscaledDeltaTime();
    if (player_ && creative_.video) player_->Update(dt);
    if (!showing_) return;  // the player's error ended it
    elapsed_ += dt;
    // elapsed_ counts from Present, so a video that hasn't reported itself prepared after 10 s
    // fails instead of leaving a black screen that can't be closed.
    if (!opened_ && creative_.video && elapsed_ > kPrepareLimit)
        return Finish(qv::AdEnd::Failed, "the advert's video was not ready in time");
    // A picture ends by its own time; a video ends when the player reports loopPointReached.
    if (!creative_.video && !ended_ && elapsed_ >= creative_.showSeconds) Ended();
    ShowControls();
}

NetworkAdScreen& BuildNetworkAdScreen(qv::Node& persistentRoot) {
    qv::Node& root = persistentRoot.Add("NetworkAdScreen");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    root.visual.color = {0, 0, 0, 255};
    root.blocksPointer = true;
    root.SetActive(false);
    auto& screen = root.AddComponent<NetworkAdScreen>();
    screen.surface = &root.Add("surface");
    screen.surface->size = {qv::kCanvasWidth, qv::kCanvasHeight};
    screen.surface->visual.color = qv::Color::White();
    screen.surface->visual.preserveAspect = true;
    qv::Node& bar = ui::Panel(root, "adBar", {0, 890}, {qv::kCanvasWidth, 140}, {0, 0, 0, 150});
    screen.networkText = &ui::Label(bar, "networkText", "", {-250, 0}, {540, 70}, 34,
                                    ui::Palette::OnDark, qv::TextAlign::Left);
    screen.countdownText =
        &ui::Label(bar, "countdownText", "", {360, 0}, {300, 70}, 36, ui::Palette::OnDark);
    screen.skipButton = &ui::Button(bar, "Skip", "Skip \xE2\x96\xB6", {380, 0}, {260, 100},
                                    ui::Palette::Secondary, [&screen] { screen.Skip(); });
    // Close sits exactly where Skip does; ShowControls never activates both together.
    screen.closeButton = &ui::Button(bar, "Close", "Close", {380, 0}, {260, 100},
                                     ui::Palette::Positive, [&screen] { screen.Close(); });
    screen.learnMoreButton = &ui::Button(root, "LearnMore", "Learn more", {0, -820}, {520, 120},
                                         ui::Palette::Primary, [&screen] { screen.LearnMore(); });
    // The back key skips or closes where those buttons would.
    auto& back = root.AddComponent<OwnBackKey>();
    back.onBack = [&screen] {
        // While only the count-down shows, neither button is active and the back key does nothing.
        if (screen.closeButton && screen.closeButton->activeSelf())
            screen.Close();
        else if (screen.skipButton && screen.skipButton->activeSelf())
            screen.Skip();
    };
    return screen;
}
