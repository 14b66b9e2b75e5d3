// First launch and the free-coins icon on Home.
#include "session/FirstSceneController.h"

#include "coins/AdTimer.h"
#include "coins/CurrencyController.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"
#include "ui/BaseUIScreen.h"

namespace {
// Start makes the first-launch credit once, guarded by a saved preference, and schedules
// CheckIcon, which shows or hides the free-coins icon by the timer's state. EnableIcon and
// DisableIcon set the icon directly, and DisableIcon also notifies the timer.
FirstSceneController* registered = nullptr;

void Show(qv::Node* node, bool shown) {
    if (!node) return;
    // A node that carries a screen component is switched through that component; a plain node is
    // just set active or inactive.
    if (auto* screen = node->GetComponent<BaseUIScreen>())
        shown ? screen->Activate() : screen->Deactivate();
    else
        node->SetActive(shown);
}
}  // namespace

FirstSceneController* FirstSceneController::instance() {
    return registered;
}

void FirstSceneController::Awake() {
    registered = this;
}

void FirstSceneController::OnDestroy() {
    // Another controller may have registered itself by the time this one is destroyed; the
    // comparison keeps its pointer.
    if (registered == this) registered = nullptr;
}

void FirstSceneController::Start() {
    engine().time().SetTargetFrameRate(kFrameRate);
    if (Prefs::Get(PrefKeys::CoinsCredited) == 0) {
        CurrencyController::CreditBalance(kFirstLaunchCredit);
        Prefs::Set(PrefKeys::CoinsCredited, 1);
    }
    Invoke("CheckIcon", kIconCheckDelay, [this] { CheckIcon(); });
}

void FirstSceneController::CheckIcon() {
    const AdTimer* timer = AdTimer::instance();
    // Without a live timer the saved button state decides.
    const int available = timer ? timer->isButtonActive : Prefs::Get(PrefKeys::IsButtonActive);
    Show(rewardAds, available == 1);
}

void FirstSceneController::EnableIcon() {
    Show(rewardAds, true);
}

void FirstSceneController::DisableIcon() {
    Show(rewardAds, false);
    if (AdTimer* timer = AdTimer::instance()) timer->AdButtonPressed();
}
