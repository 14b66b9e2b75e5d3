// BackButtonManager: one per scene. Panels register a ScreenType when they are shown and remove
// it when hidden, so `screenList` mirrors the stack of open panels; the device's back key acts on
// the most recent one, or asks to leave the game when none is open.
//
// A scene wires only the panels it has: for each type it either names the panel to hide
// (SetPanel, giving the standard action of that type) or gives an action of its own (SetAction).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"

class BackButtonManager : public qv::Component {
  public:
    enum class ScreenType : std::int32_t {
        login = 0,
        home = 1,
        iap = 2,
        friends = 3,
        profile = 4,
        difficulty = 5,
        challengeResult = 6,
        congrats = 7,
        wager = 8,
        onexit = 9,
        noConnection = 10,
        settings = 11,
        themeUnlockPass = 12,
        themeUnlockFail = 13,
        magazine = 14,
        puzzle = 15,
        hint = 16,
        pause = 17,
        ingame = 18,
        challengeReject = 19,
        noAddPanel = 20,
        redeem = 21,
        confirmationPop = 22,
        insufficientCoin = 23,
        paytmLogin = 24,
        paytmLoginSuccess = 25,
        paytmLoginfailure = 26,
        challengePopUp = 27,
        randomPanel = 28,
        cancelPop = 29,
        noAdsLowInternet = 30,
        quizComingSoon = 31,
        dailyReward = 32,
        ThemeConfirmPopUp = 33,
    };
    static constexpr size_t kTypeCount = 34;

    // The manager of the loaded scene, or null.
    static BackButtonManager* Instance();

    std::vector<ScreenType> screenList;  // registration order; a value may appear more than once

    void RegisterScreen(ScreenType type);
    void RemoveScreen(ScreenType type);  // the first occurrence; nothing if absent
    void ClearScreenList() { screenList.clear(); }

    // The panel of `type` that the standard action hides.
    void SetPanel(ScreenType type, qv::Node* panel);
    // Replaces the action of `type` (called when the back key finds it last in the list).
    void SetAction(ScreenType type, std::function<void()> action);
    qv::Node* Panel(ScreenType type) const { return panels_[Index(type)]; }

    // Runs what the back key does now (the per-frame check calls it when the key went down).
    void OnBackKey();
    // What the back key does with nothing open: unless a modal panel is up, asks whether to leave
    // (the game, or during a challenge the challenge) and registers that question.
    void AskToLeave();

    static std::string_view Name(ScreenType type);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static size_t Index(ScreenType type) { return static_cast<size_t>(type); }
    void StandardAction(ScreenType type);
    void AskToLeave(ScreenType registerAs);
    void Hide(ScreenType type);

    std::array<qv::Node*, kTypeCount> panels_{};
    std::array<std::function<void()>, kTypeCount> actions_{};
};
