// The back-key stack and what each registered panel type does when it is on top.
#include "ui/BackButtonManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/GameManager.h"
#include "ui/BaseUIScreen.h"
#include "ui/ScreenManager.h"

namespace {

// Keeps a stack of screen types and lets its last entry decide what the back key does. Update
// passes a key press to OnBackKey, which asks to leave on an empty stack or on home, and otherwise
// runs the action set for the top type or, without one, StandardAction. Panels and actions are
// looked up by type, so SetPanel and SetAction must have run before the key can reach them.
// GameManager's flags are shared state: DontTakeTouch makes Update ignore the key, and
// openedPanels holds back the question about leaving.
BackButtonManager* registered = nullptr;
using Type = BackButtonManager::ScreenType;

// Name() looks entries up by Index(type), so their order must match those indices. A list that is
// too short still compiles and leaves empty names at the end.
constexpr std::string_view kNames[BackButtonManager::kTypeCount] = {"login",
                                                                    "home",
                                                                    "iap",
                                                                    "friends",
                                                                    "profile",
                                                                    "difficulty",
                                                                    "challengeResult",
                                                                    "congrats",
                                                                    "wager",
                                                                    "onexit",
                                                                    "noConnection",
                                                                    "settings",
                                                                    "themeUnlockPass",
                                                                    "themeUnlockFail",
                                                                    "magazine",
                                                                    "puzzle",
                                                                    "hint",
                                                                    "pause",
                                                                    "ingame",
                                                                    "challengeReject",
                                                                    "noAddPanel",
                                                                    "redeem",
                                                                    "confirmationPop",
                                                                    "insufficientCoin",
                                                                    "paytmLogin",
                                                                    "paytmLoginSuccess",
                                                                    "paytmLoginfailure",
                                                                    "challengePopUp",
                                                                    "randomPanel",
                                                                    "cancelPop",
                                                                    "noAdsLowInternet",
                                                                    "quizComingSoon",
                                                                    "dailyReward",
                                                                    "ThemeConfirmPopUp"};

// How the standard action of a type closes its panel.
struct Standard {
    bool hideFirst;  // hide, then remove (otherwise remove, then hide)
    // Resets the GameManager flag that makes AskToLeave return without asking.
    bool clearOpenedPanels;
    bool clearDontTakeTouch;
};

// Types not listed are removed from the stack, then hidden, with both flags left as they are.
// ingame, magazine and profile return from StandardAction before this is consulted.
Standard StandardFor(Type t) {
    switch (t) {
        case Type::congrats:
        case Type::onexit:
        case Type::noConnection:
            return {true, false, false};
        case Type::hint:
        case Type::noAddPanel:
        case Type::redeem:
        case Type::confirmationPop:
        case Type::insufficientCoin:
        case Type::paytmLogin:
        case Type::paytmLoginSuccess:
        case Type::paytmLoginfailure:
            return {false, true, false};
        case Type::challengeReject:
        case Type::challengePopUp:
            return {false, true, true};
        default:
            return {false, false, false};
    }
}

// A panel with a BaseUIScreen is opened through Activate so that the screen's own code runs; a
// plain node is just switched on. Hide makes the same distinction.
void Show(qv::Node* panel) {
    if (!panel) return;
    if (auto* screen = panel->GetComponent<BaseUIScreen>())
        screen->Activate();
    else
        panel->SetActive(true);
}

}  // namespace

// Until an instance has registered itself in Awake, this searches the scene tree on each call, and
// the result is not stored. Callers must handle null, which comes back when there is no engine.
BackButtonManager* BackButtonManager::Instance() {
    if (registered) return registered;
    if (!qv::Engine::Exists()) return nullptr;
    return qv::Engine::Get().sceneRoot().GetComponentInChildren<BackButtonManager>();
}

std::string_view BackButtonManager::Name(ScreenType type) {
    const size_t i = Index(type);
    return i < kTypeCount ? kNames[i] : std::string_view("?");
}

void BackButtonManager::Awake() {
    // The first instance to wake keeps the slot; a later one does not replace it.
    if (!registered) registered = this;
}

void BackButtonManager::OnDestroy() {
    // Only the registered instance may empty the slot, so destroying a second one leaves the first
    // in place.
    if (registered == this) registered = nullptr;
}

void BackButtonManager::RegisterScreen(ScreenType type) {
    // Duplicates are kept: a type registered twice has two entries.
    screenList.push_back(type);
}

void BackButtonManager::RemoveScreen(ScreenType type) {
    if (screenList.empty()) return;
    // Searches from the bottom and erases one entry, wherever it sits: removing hint from [hint,
    // pause, hint] leaves [pause, hint]. A type that is not on the stack changes nothing.
    auto it = std::find(screenList.begin(), screenList.end(), type);
    if (it != screenList.end()) screenList.erase(it);
}

void BackButtonManager::SetPanel(ScreenType type, qv::Node* panel) {
    panels_[Index(type)] = panel;
}

void BackButtonManager::SetAction(ScreenType type, std::function<void()> action) {
    // Setting an empty function brings the standard action back, since OnBackKey tests for one.
    actions_[Index(type)] = std::move(action);
}

void BackButtonManager::Update() {
    // Read independently of the screen manager, which sees the same key press.
    if (!engine().input().backKeyDown() || GameManager::Main().DontTakeTouch) return;
    OnBackKey();
}

void BackButtonManager::OnBackKey() {
    // home is not taken off by the key; it stays as the base on which the question is stacked.
    if (screenList.empty() || screenList.back() == ScreenType::home) {
        AskToLeave();
        return;
    }
    const ScreenType top = screenList.back();
    if (auto& action = actions_[Index(top)]) {
        // The action replaces StandardAction completely, so it has to take its type off the stack
        // itself; otherwise the next press runs it again.
        action();
        return;
    }
    StandardAction(top);
}

void BackButtonManager::AskToLeave() {
    AskToLeave(GameManager::Main().isChallengeMode ? ScreenType::challengeReject
                                                   : ScreenType::onexit);
}

void BackButtonManager::AskToLeave(ScreenType registerAs) {
    if (GameManager::Main().openedPanels) return;
    // Registering makes the question the top entry, so with no action set a second press closes
    // it: [home] becomes [home, onexit], then [home] again. The entry is added even when no panel
    // is wired, as Show ignores null.
    RegisterScreen(registerAs);
    Show(Panel(registerAs));
}

void BackButtonManager::Hide(ScreenType type) {
    qv::Node* panel = Panel(type);
    if (!panel) return;
    if (auto* screen = panel->GetComponent<BaseUIScreen>())
        screen->Deactivate();
    else
        panel->SetActive(false);
}

void BackButtonManager::StandardAction(ScreenType type) {
    GameManager& gm = GameManager::Main();
    switch (type) {
        case ScreenType::ingame:
            return;  // registered by nothing; does nothing
        case ScreenType::magazine:
            // Leave the library for the home scene.
            if (gm.isChallengeMode) {
                // returnToChallenge records that a challenge was on, because isChallengeMode is
                // lost here.
                gm.isChallengeMode = false;
                gm.returnToChallenge = true;
            }
            gm.isGameBegin = 1;
            engine().scenes().LoadScene(1);
            // Entries of the scene being left would otherwise decide the next back press.
            ClearScreenList();
            return;
        case ScreenType::profile:
            RemoveScreen(type);
            // Profile differs from the standard close in that HomePanel is activated before the
            // profile panel is hidden.
            if (ScreenManager* sm = ScreenManager::Instance()) sm->ActivateScreen("HomePanel");
            Hide(type);
            return;
        default:
            break;
    }
    // A missing panel is only logged. The type still leaves the stack below, so the key does not
    // get stuck on it.
    if (!Panel(type)) qv::Log("back key: no panel wired for " + std::string(Name(type)));
    const Standard s = StandardFor(type);
    // The order decides what a screen's Deactivate finds: with hideFirst its type is still on the
    // stack, otherwise one entry of it is already gone.
    if (s.hideFirst) {
        Hide(type);
        RemoveScreen(type);
    } else {
        RemoveScreen(type);
        Hide(type);
    }
    // A false setting leaves the flag's current value alone rather than setting it.
    if (s.clearOpenedPanels) gm.openedPanels = false;
    if (s.clearDontTakeTouch) gm.DontTakeTouch = false;
}
