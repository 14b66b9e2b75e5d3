// The start-up decision.
#include "accounts/StartLoader.h"

#include "accounts/LocalAccountReset.h"
#include "accounts/UserSession.h"
#include "backend/RestApiMethods.h"
#include "backend/VersionChecker.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"
#include "ui/CommonScreens.h"
#include "ui/LoadingPanel.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

namespace {
void ShowNoInternet() {
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen<NoInternetPopUp>();
}

void Screen(std::string_view name, bool shown) {
    ScreenManager* screens = ScreenManager::Instance();
    // Without a screen manager, or when hiding a screen it does not know, the call does nothing.
    if (!screens) return;
    if (shown) {
        screens->ActivateScreen(name);
    } else if (BaseUIScreen* s = screens->GetScreen(name)) {
        s->Deactivate();
    }
}
}  // namespace

// Answers to the start-up requests share this flag and check it before they use the loader.
void StartLoader::OnDestroy() {
    *alive_ = false;
}

void StartLoader::Busy(bool shown) {
    if (loadPanel) loadPanel->SetActive(shown);
    // Cancelled on both paths: hiding stops the countdown, and showing again restarts the full 30
    // seconds instead of leaving an older timer running.
    CancelInvoke("TimedOut");
    // A decision that never ends (an answer that never comes) ends like the loading panel's.
    if (shown) Invoke("TimedOut", kTimeLimitSeconds, [] { ShowNoInternet(); });
}

void StartLoader::Start() {
    Busy(true);
    // The social login is tested first because the code below deletes the access token. Only the
    // value 1 resumes; a missing or different value ends at the login screen.
    if (Prefs::Get(PrefKeys::isFacebookLoggedIn) == 1) {
        ResumeSocialLogin();
        return;
    }
    // The key "userId" is not "userID": this one marks a stored session and is deleted with its
    // token, while the numeric id is left alone.
    if (Prefs::Has(PrefKeys::userId)) {
        Prefs::Delete(PrefKeys::userId);
        Prefs::Delete(PrefKeys::accessToken);
    }
    ShowLogin();
}

void StartLoader::ShowLogin() {
    Busy(false);
    Screen("LoginPanel", true);
    // A local account that had to be reset is explained over the login screen it leads to.
    LocalAccountReset::TellIfPending();
}

// The busy picture from Start stays up through two requests, the player's record and then the push
// token. Only a successful second answer opens the home screen; until then the timer set by Busy
// keeps running.
void StartLoader::ResumeSocialLogin() {
    ShowLoadingPanel();
    auto alive = alive_;
    auto failed = std::make_shared<bool>(false);
    // Taken before the request, so a balance reported by a later request is not replaced by this
    // older one.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(
        [this, alive, failed](BadRequestType kind) {
            // The transport may report an unreachable server twice; sign out once.
            if (*failed) return;
            *failed = true;
            qv::Log("start-up: resuming the login failed: " + std::to_string(kind.value()));
            HideLoadingPanel();
            // Done even when the loader is already gone, because the stored login and the shared
            // loading panel do not belong to it. Only showing the login screen needs the loader
            // alive.
            UserSession::ForgetLogin(/*alsoNumericId=*/true);
            if (*alive) ShowLogin();
        },
        [this, alive, sent](const UserGetDetailResponse& detail) {
            if (!*alive) return;
            Prefs::Set(PrefKeys::userID, detail.userId);
            Screen("LoginPanel", false);
            // The session is filled before the push token is sent, so the home screen opens with
            // the player's progress in place.
            UserSession::ApplyUserDetail(detail, sent);
            UserSession::SendPushToken(
                [](BadRequestType kind) {
                    qv::Log("start-up: push token not sent: " + std::to_string(kind.value()));
                },
                [this, alive](const std::string& answer) {
                    // Any answer other than response code 1 leaves the busy picture and its timer
                    // as they are, so the time limit ends the wait.
                    if (!*alive || !UserSession::IsSuccessAnswer(answer)) return;
                    HideLoadingPanel();
                    Busy(false);
                    Screen("HomePanel", true);
                });
        });
}

StartLoader& BuildStartLoader(qv::Node& parent, CommonScreens& common) {
    qv::Node& root = parent.Add("StartLoader");
    root.size = {1080, 1920};
    // Kept inactive while it is built, so that loadPanel is set by the time Start calls Busy.
    root.SetActive(false);
    qv::Node& busy = root.Add("loadPanel");
    busy.size = {1080, 1920};
    busy.visual.color = ui::Palette::Background;
    busy.blocksPointer = true;
    qv::Node& ring = ui::Panel(busy, "spinner", {0, 0}, {140, 140}, ui::Palette::Primary, 70);
    ring.visual.outlineColor = ui::Palette::OnDark;
    ring.visual.outlineWidth = 12;
    ui::Label(busy, "loadText", "Signing in...", {0, -150}, {700, 80}, 48, ui::Palette::OnDark);
    BuildVersionCheck(root, common);
    auto& loader = root.AddComponent<StartLoader>();
    loader.loadPanel = &busy;
    return loader;
}
