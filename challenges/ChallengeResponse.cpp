// Answering an invitation.
#include "challenges/ChallengeResponse.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "backend/RestApiMethods.h"
#include "challenges/ChallengeNotice.h"
#include "challenges/ChallengePuzzleLibrary.h"
#include "platform/Log.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/Topics.h"
#include "ui/LoadingPanel.h"

using namespace com::Quorvelle::RESTApi;

// Sends the answer to an invitation and, on acceptance, starts its game. Accept puts up the
// loading panel and calls Respond; on success ApplyAccept copies the invitation into GameManager
// and PlayAccepted opens the topic from there, so the two cannot be swapped. On failure the panel
// comes down, challenge mode goes off and the caller gets the failure kind, which TellFailure can
// turn into a message.
void ChallengeResponse::Respond(int challengeId, int type, Answered answered, Failed failed) {
    // Shared by both callbacks so that the first one to run wins; a later success or failure is
    // ignored, and the caller hears one outcome at most.
    auto done = std::make_shared<bool>(false);
    RestApiMethods::getInstance().UserChallengeRespond(
        challengeId, type,
        [done, failed](BadRequestType kind) {
            if (*done) return;
            *done = true;
            qv::Log("challenge.respond failed: " + std::to_string(kind.value()));
            if (failed) failed(kind);
        },
        [done, answered, challengeId](const UserChallengeRespondResponse& record) {
            if (*done) return;
            *done = true;
            // A response without a positive id falls back to the id that was sent.
            if (answered) answered(record.challenge_id > 0 ? record.challenge_id : challengeId);
        });
}

void ChallengeResponse::Accept(const Data& invitation, std::function<void()> played,
                               Failed failed) {
    ShowLoadingPanel();
    Respond(
        invitation.challenge_id, ACCEPT,
        [invitation, played](int answeredId) {
            ApplyAccept(invitation, answeredId);
            // The backend has taken the answer by now, so a board that cannot open is not reported
            // through failed; played is skipped and the loading panel is hidden.
            if (!PlayAccepted()) {
                HideLoadingPanel();
                return;
            }
            if (played) played();
        },
        [failed](BadRequestType kind) {
            HideLoadingPanel();
            GameManager::Main().isChallengeMode = false;
            if (failed) failed(kind);
        });
}

// The values after the name are all plain ints, so arguments in the wrong order still compile;
// keep to coin, time, topic, puzzle, difficulty.
Data ChallengeResponse::Invitation(int challengeId, int userId, const std::string& userName,
                                   int coin, int challengeTime, int topic, int puzzle,
                                   int difficulty) {
    Data d;
    d.challenge_id = challengeId;
    d.user_id = userId;
    d.user_name = userName;
    d.coin = coin;
    d.challenge_time = challengeTime;
    d.topic_id = topic;
    d.puzzle_id = puzzle;
    d.difficulty_level = difficulty;
    return d;
}

void ChallengeResponse::ApplyAccept(const Data& invitation, int answeredId) {
    GameManager& gm = GameManager::Main();
    // A positive id makes the puzzle library keep the puzzle number set below instead of drawing a
    // new one.
    gm.ChallengeID = invitation.challenge_id;
    gm.challengePuzzleNumber = invitation.puzzle_id;
    gm.challengeTopicId = invitation.topic_id;
    gm.ChallengeTime = invitation.challenge_time;
    gm.wager_coin = invitation.coin;
    gm.challengeFriendName = invitation.user_name;
    gm.challengeFriendUserID = std::to_string(invitation.user_id);
    gm.isChallengeMode = true;
    gm.choosenMathsLevel = Topics::IsMaths(invitation.topic_id);
    // Stores the id from the response, which may differ from the one in ChallengeID; the two agree
    // when the response carried none.
    Prefs::Set(PrefKeys::lastChallengeId, answeredId);
}

bool ChallengeResponse::PlayAccepted() {
    ChallengePuzzleLibrary* library = ChallengePuzzleLibrary::Instance();
    if (!library) {
        qv::Log("challenge: no challenge puzzle library");
        return false;
    }
    return library->OnLoadChallengeMagazineContent(GameManager::Main().challengeTopicId);
}

bool ChallengeResponse::IsNetworkFailure(BadRequestType kind) {
    return kind == BadRequestType::NoInternet;
}

void ChallengeResponse::TellFailure(BadRequestType kind) {
    if (IsNetworkFailure(kind)) return;  // the no-internet popup is up already
    if (kind == BadRequestType::challengeAlreadyResponded || kind == 249) {
        ChallengeNotice::Tell("Challenge closed", "This challenge is no longer open.");
    } else if (kind == BadRequestType::InsufficientCoins) {
        ChallengeNotice::Tell("Not enough coins", "You need more coins to play for this wager.");
    } else {
        ChallengeNotice::Tell("Not answered",
                              "The challenge could not be answered.\nCheck your connection and "
                              "try again.");
    }
}

void ChallengeResponse::TellShortOfCoins(int wager) {
    GameManager::Main().isChallengeMode = false;
    ChallengeNotice::Tell("Not enough coins",
                          "You need " + std::to_string(wager) + " coins to accept this challenge.");
}

int ChallengeResponse::ResponseCode(const std::string& answer) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object, so
    // the next line returns 0.
    const auto j = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object() || !j.contains("responseCode") || !j["responseCode"].is_number()) return 0;
    const double code = j["responseCode"].get<double>();
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. Reading a double first also lets 200.0 give 200, while 5e12 gives 0.
    return std::isfinite(code) && std::fabs(code) < 1e9 ? static_cast<int>(code) : 0;
}
