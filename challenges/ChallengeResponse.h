// ChallengeResponse: answering an invitation (challenge.respond), the part the three views of an
// invitation share (the banner, the inbox popup's item and the friends panel's items). An accept
// writes the session fields of the challenge to play only once the backend has taken it, and then
// hands over to the board; a failure says why on the scene's ChallengeNotice.
#pragma once

#include <functional>
#include <string>

#include "backend/BadRequestType.h"
#include "backend/ResponseRecords.h"

class ChallengeResponse {
  public:
    static constexpr int ACCEPT = 1;
    static constexpr int REJECT = 2;

    using Answered = std::function<void(int challengeId)>;
    using Failed = std::function<void(com::Quorvelle::RESTApi::BadRequestType)>;

    // Sends challenge.respond for `challengeId`; exactly one of the callbacks runs (a transport
    // that reports one failure twice is heard once).
    static void Respond(int challengeId, int type, Answered answered, Failed failed);
    // Accepts `invitation` under the busy overlay: once the backend has taken it, the session
    // fields are written and the board opens (then `played` runs, also when the view that asked
    // is gone: it must capture what stays valid); a failure hides the overlay, leaves challenge
    // mode off and runs `failed`.
    static void Accept(const com::Quorvelle::RESTApi::Data& invitation,
                       std::function<void()> played, Failed failed);

    // An invitation's record from the fields a list item holds.
    static com::Quorvelle::RESTApi::Data Invitation(int challengeId, int userId,
                                                    const std::string& userName, int coin,
                                                    int challengeTime, int topic, int puzzle,
                                                    int difficulty);

    // The session fields of an accepted invitation: ChallengeID, challengePuzzleNumber,
    // challengeTopicId, ChallengeTime, wager_coin, challenge mode on, the Maths flag, and
    // "lastChallengeId" = `answeredId`.
    static void ApplyAccept(const com::Quorvelle::RESTApi::Data& invitation, int answeredId);
    // Opens the accepted challenge's puzzle on the board (ChallengePuzzleLibrary).
    static bool PlayAccepted();

    // Says on the scene's notice why an answer failed: no longer open (247, 249), not enough
    // coins (250), or could not be sent. When the connection probe failed (13) the transport's
    // no-internet popup has said so already.
    static void TellFailure(com::Quorvelle::RESTApi::BadRequestType kind);
    // The balance is below the wager: the notice, and challenge mode off.
    static void TellShortOfCoins(int wager);

    static bool IsNetworkFailure(com::Quorvelle::RESTApi::BadRequestType kind);
    // The responseCode of a raw answer's text (0 when it has none that is a number).
    static int ResponseCode(const std::string& answer);
};
