// The social log-in and log-out.
#include "accounts/FbScript.h"

#include "accounts/PictureDownload.h"
#include "accounts/SocialSignInDialog.h"
#include "accounts/UserSession.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PlatformExtras.h"
#include "platform/Social.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"

namespace {

// Drives the social log-in as a chain of callbacks: FbLogin starts an attempt, AuthCallback stores
// the token and asks for the name and the picture, and Finish reports success once both are dealt
// with. Each log-in takes a new attempt number, and the later steps compare theirs with attempt_,
// so answers to a superseded log-in are dropped. Callbacks given to the SDK or to a download also
// hold a copy of alive_ and test it before they touch the object. Log-out runs as a coroutine that
// ends by loading a scene.
FbScript* controller = nullptr;

void ShowNoInternet() {
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen<NoInternetPopUp>();
}

void HideScreen(std::string_view name) {
    if (ScreenManager* screens = ScreenManager::Instance())
        if (BaseUIScreen* s = screens->GetScreen(name)) s->Deactivate();
}

}  // namespace

FbScript* FbScript::fbController() {
    return controller;
}

// Null both when the engine has no extras and when the extras hold no social network.
qv::Social* FbScript::sdk() const {
    qv::PlatformExtras* extras = engine().extras();
    return extras ? extras->social : nullptr;
}

void FbScript::Awake() {
    if (controller && controller != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    controller = this;
    qv::Social* social = sdk();
    if (!social) {
        qv::Log("social: this build has no social network");
        return;
    }
    // The sign-in dialog answers the network's name prompt.
    social->SetSignInPrompt([](std::function<void(std::optional<std::string>)> answer) {
        // Without a dialog the prompt is answered at once with no name, so that the SDK is not
        // left waiting for an answer.
        if (SocialSignInDialog* dialog = SocialSignInDialog::Instance())
            dialog->Open(std::move(answer));
        else
            answer(std::nullopt);
    });
    // Init is skipped when the SDK is already up; after a first start OnInitComplete does the same
    // activation.
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // The shared copy keeps the flag itself in existence after the component is gone, so a late
    // callback can still read it before it uses `this`.
    auto alive = alive_;
    social->Init(
        [this, alive] {
            if (*alive) OnInitComplete();
        },
        [this, alive](bool shown) {
            if (*alive) OnHideGame(shown);
        });
}

void FbScript::OnDestroy() {
    *alive_ = false;
    // The comparison keeps a duplicate that is being destroyed from clearing the pointer to the
    // surviving instance.
    if (controller == this) controller = nullptr;
}

void FbScript::OnInitComplete() {
    qv::Social* social = sdk();
    if (social && social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    qv::Log("social: initialisation failed");
    HideLoadingPanel();
    ShowNoInternet();
}

void FbScript::OnHideGame(bool isGameShown) {
    // The game stands still while the network's own interface covers it.
    engine().time().SetTimeScale(isGameShown ? 1 : 0);
}

void FbScript::FbLogin(const std::vector<std::string>& permissions,
                       std::function<void(bool)> callback) {
    _localCallBack = std::move(callback);
    // Raising the number makes answers still on their way for the previous log-in stale. That
    // log-in's callback has just been replaced, so only the new caller is told of a result.
    const std::uint64_t attempt = ++attempt_;
    nameDone_ = pictureDone_ = false;
    lastLoginCancelled = false;
    qv::Social* social = sdk();
    if (!social) {
        // A build without the SDK takes the same path as a failed log-in: the callback gets false,
        // then the no-internet popup is shown.
        qv::SocialLoginResult none;
        none.error = "no social network";
        AuthCallback(attempt, none);
        return;
    }
    auto alive = alive_;
    social->LogInWithReadPermissions(permissions,
                                     [this, alive, attempt](const qv::SocialLoginResult& result) {
                                         if (*alive) AuthCallback(attempt, result);
                                     });
}

void FbScript::AuthCallback(std::uint64_t attempt, const qv::SocialLoginResult& result) {
    if (attempt != attempt_) return;
    auto report = [this](bool ok) {
        // Called through a copy, because the callback may start another log-in and so replace
        // _localCallBack while it is still running.
        auto done = _localCallBack;
        if (done) done(ok);
    };
    if (!result.error.empty()) {
        qv::Log("social log-in failed: " + result.error);
        report(false);
        HideLoadingPanel();
        ShowNoInternet();
        return;
    }
    if (!result.loggedIn) {  // the player cancelled: no fault to report, the caller says so
        // Set before the callback runs, so that the caller can tell a cancel from a failure; both
        // report false.
        lastLoginCancelled = true;
        HideLoadingPanel();
        report(false);
        return;
    }
    Prefs::Set(PrefKeys::fbAccessToken, result.accessToken);
    qv::Social* social = sdk();
    auto alive = alive_;
    // The name and picture requests may be answered in either order; nameDone_ and pictureDone_
    // record which of them is in.
    social->GraphRequest(kNameRequest, [this, alive, attempt](const qv::SocialGraphResult& r) {
        if (*alive) OnName(attempt, r);
    });
    social->GraphRequest(kPictureRequest, [this, alive, attempt](const qv::SocialGraphResult& r) {
        if (*alive) OnPicture(attempt, r);
    });
}

void FbScript::OnName(std::uint64_t attempt, const qv::SocialGraphResult& result) {
    if (attempt != attempt_) return;
    // A failed or unusable name does not stop the log-in: playerName and the stored name keep
    // their earlier values, and the name still counts as done.
    const nlohmann::json& dict = result.resultDictionary;
    // The object is const, and nlohmann's const operator[] must not be given a missing key, so
    // contains is asked first.
    if (result.error.empty() && dict.is_object() && dict.contains("first_name") &&
        dict["first_name"].is_string()) {
        playerName = dict["first_name"].get<std::string>();
        Prefs::Set(PrefKeys::UserName, playerName);
    } else if (!result.error.empty()) {
        qv::Log("social: the name request failed: " + result.error);
    }
    nameDone_ = true;
    Finish(attempt);
}

void FbScript::OnPicture(std::uint64_t attempt, const qv::SocialGraphResult& result) {
    if (attempt != attempt_) return;
    // Without the picture's address the log-in stays unfinished; the loading panel's time limit
    // then tells the player.
    if (!result.error.empty() || result.cancelled) {
        qv::Log("social: the picture request failed: " + result.error);
        return;
    }
    const nlohmann::json& dict = result.resultDictionary;
    // The address is expected as {"data": {"url": "..."}}; an answer of another shape leaves this
    // empty and ends in the log line below.
    std::string url;
    if (dict.is_object() && dict.contains("data") && dict["data"].is_object() &&
        dict["data"].contains("url") && dict["data"]["url"].is_string())
        url = dict["data"]["url"].get<std::string>();
    if (url.empty()) {
        qv::Log("social: the picture answer has no address");
        return;
    }
    auto alive = alive_;
    PictureDownload::Fetch(engine(), url, [this, alive, attempt](std::optional<std::string> png) {
        if (*alive) PictureDownloaded(attempt, png.value_or(std::string()));
    });
}

void FbScript::PictureDownloaded(std::uint64_t attempt, std::string png) {
    if (attempt != attempt_) return;
    // The picture arrives re-encoded as PNG (the backend keeps PNG pictures only); without one
    // the log-in goes on and nothing is uploaded.
    if (png.empty()) qv::Log("social: the picture could not be read; going on without it");
    // Assigned even when empty, so that a picture from an earlier log-in does not stay behind.
    profilePic = std::move(png);
    pictureDone_ = true;
    Finish(attempt);
}

void FbScript::Finish(std::uint64_t attempt) {
    // The log-in goes on once both answers are in, so it is sent with the name just read.
    if (attempt != attempt_ || !nameDone_ || !pictureDone_) return;
    // Cleared so that another call for the same attempt cannot report success a second time.
    nameDone_ = pictureDone_ = false;
    auto done = _localCallBack;
    if (done) done(true);
}

void FbScript::FbLogout() {
    StartCoroutine(FbLogoutRoutine());
}

qv::Routine FbScript::FbLogoutRoutine() {
    qv::Social* social = sdk();
    if (social) {
        social->LogOut();
        // The stored login is forgotten and the scene loaded only after the SDK says that the
        // player is logged out.
        co_await qv::WaitUntil([social] { return !social->IsLoggedIn(); });
    }
    UserSession::ForgetLogin(/*alsoNumericId=*/true);
    qv::Engine& e = engine();
    if (e.scenes().activeSceneName() == "Home") {
        HideScreen("SettingsScreen");
        HideScreen("HomePanel");
    }
    // Set before the load, so that the value is in place when the scene starts.
    GameManager::Main().isGameBegin = 0;
    e.scenes().LoadScene(1);
}
