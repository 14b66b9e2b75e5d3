// ChallengeResultView: what a result screen shows for a challenge.result answer, as plain data:
// which of the five cases it is for the player on this device, the message, the coins, both
// times, the button's caption, whose pictures go where and which badge is on. The two result
// screens (ChallengeResultPopup in the game, ReceiveResults from a notification) fill their
// nodes from it; each has its own table.
#pragma once

#include <cstdint>
#include <string>

#include "backend/ResponseRecords.h"

struct ChallengeResultView {
    // The five cases (the rows of each screen's table, in this order).
    enum class Case { None, ChallengerWon, ChallengerLost, OpponentWon, OpponentLost };
    enum class Outcome { Won, Lost, Draw };

    Case kind = Case::None;
    Outcome outcome = Outcome::Draw;  // the caption and the result picture
    std::string message;              // _won_Lose_message
    std::string coins;                // _coins_text
    std::string yourTime;             // _yourTime_text
    std::string friendsTime;          // _friendsTime_text
    std::string button;               // _buttonText
    std::int32_t player1 = 0;         // user ids of the two pictures
    std::int32_t player2 = 0;
    bool badge1 = false;
    bool badge2 = false;

    // Which case `result` is for the player `me` (the stored "userID").
    static Case CaseOf(const com::Quorvelle::RESTApi::UserChallengeResultResponse& result,
                       std::int32_t me);
    // The opponent's screen in the game, and the screen opened from a notification.
    static ChallengeResultView ForResultPopup(
        const com::Quorvelle::RESTApi::UserChallengeResultResponse& result, std::int32_t me);
    static ChallengeResultView ForReceiveResults(
        const com::Quorvelle::RESTApi::UserChallengeResultResponse& result, std::int32_t me);
};
