// Leaving a challenge game.
#include "challenges/ChallengeAbort.h"
#include "challenges/ChallengeLook.h"

#include <memory>

#include "backend/RestApiMethods.h"
#include "challenges/ChallengeResponse.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

using namespace com::Quorvelle::RESTApi;

namespace {
// The stake of the challenge being played: the challenger's own wager, or the accepted one.
int Stake() {
    // Asks whether to leave a challenge, shows what that costs, and either returns to the board or
    // reports the loss and loads Home. `ChallengeID` tells the sides apart: above 0 the player has
    // accepted someone's challenge, otherwise the challenge is the player's own. That choice picks
    // both the stake shown and the backend call made, and each call ends in GoHome() whether it
    // succeeds or fails.
    const GameManager& gm = GameManager::Main();
    return gm.ChallengeID > 0 ? gm.wager_coin : gm.send_wager_coin;
}

void GoHome() {
    GameManager::Main().isChallengeMode = false;
    qv::Engine::Get().scenes().LoadScene("Home");
}
}  // namespace

void ChallengeAbort::OnEnable() {
    backKey_.AddUnlessOnTop();
    // OnDisable() doesn't undo this flag; Stay() and OffChallenge() clear it, so the panel should
    // be closed through one of them.
    GameManager::Main().openedPanels = true;
    if (Finished()) {
        ChallengeLook::Write(message, "This challenge is finished.\nNothing more is at stake.");
        ChallengeLook::Write(coins, "0 coins");
        return;
    }
    ChallengeLook::Write(message, GameManager::Main().ChallengeID > 0
                                      ? "If you leave now, you lose this challenge\nand your wager:"
                                      : "If you leave now, you pay your wager:");
    ChallengeLook::Write(coins, std::to_string(Stake()) + " coins");
}

void ChallengeAbort::OnDisable() {
    backKey_.Remove();
}

void ChallengeAbort::OnChallenge() {
    PlayTapSound();
    Stay();
}

void ChallengeAbort::Stay() {
    // Hiding the node also runs OnDisable(), which takes the back-key entry away.
    node().SetActive(false);
    GameManager& gm = GameManager::Main();
    gm.DontTakeTouch = false;
    gm.openedPanels = false;
}

void ChallengeAbort::OffChallenge() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    gm.DontTakeTouch = false;
    gm.isGameBegin = 1;
    if (XMLParser* loader = XMLParser::Existing()) loader->puzzles.clear();
    ShowLoadingPanel();
    // Id and stake are copied before `ChallengeID` is reset. With the id at 0, Stake() would
    // return `send_wager_coin` even for an accepted challenge.
    const int id = gm.ChallengeID;
    const int stake = Stake();
    const bool finished = Finished();
    gm.ChallengeID = 0;
    if (finished) {
        GoHome();
        return;
    }
    // Answers may come after this scene is gone: they capture nothing of it.
    auto done = std::make_shared<bool>(false);
    // The challenger pays through a negative coin update: a wager of 50 is sent as -50. Both
    // callbacks share `done`, so the first answer loads Home and a further one does nothing.
    if (id <= 0) {
        RestApiMethods::getInstance().UserCoinUpdate(
            1, -stake,
            [done](BadRequestType kind) {
                if (*done) return;
                *done = true;
                qv::Log("challenge penalty failed: " + std::to_string(kind.value()));
                GoHome();
            },
            [done](const UserCoinUpdateResponse&) {
                if (*done) return;
                *done = true;
                GoHome();
            });
        return;
    }
    // An opponent reports -1 in place of a time and sends no coin update from here.
    RestApiMethods::getInstance().UserChallengeUpdate(
        id, -1,
        [done](BadRequestType kind) {
            if (*done) return;
            *done = true;
            qv::Log("error" + std::to_string(kind.value()));
            GoHome();
        },
        [done](const std::string& answer) {
            if (*done) return;
            *done = true;
            // The stored id is reset only when the backend answers with code 1; on another code or
            // a failed call it stays, though the board is left all the same.
            if (ChallengeResponse::ResponseCode(answer) == 1)
                Prefs::Set(PrefKeys::lastChallengeId, 0);
            GoHome();
        });
}
